-- The demo game: enough script to show the host running it. Once started it
-- brings the rest of the store up to date, one kind after the other: asset
-- archives and packs, then data packs, then image packs; then it shows its
-- screens, the role archive now in the store.
require "Logic/Screens"

Game = {}

local frames = 0
local stage = "assets"

function Game.Start()
  Quarnel.Util.Log("Demo: Game.Start in resource version " .. NeritResourceManager.resourceVersion)
  FrameEvent:Add(Game.OnFrame)
  NeritResourceManager.LoadAllAssets()
end

local function Failed()
  local state = NeritResourceManager.state
  if state ~= NeritResourceManager.EState.Normal and state ~= NeritResourceManager.EState.Downloaded then
    Quarnel.Util.Log("Demo: store update stopped in state " .. tostring(state))
    stage = "failed"
    return true
  end
  return false
end

local function Advance()
  if stage == "assets" and NeritResourceManager.loaded then
    Quarnel.Util.Log("Demo: asset archives and packs current")
    NeritResourceManager.UpdateDataPacked(false, {"Data.dat"})
    stage = "data"
  elseif stage == "data" and NeritResourceManager.dataDownloadDone then
    Quarnel.Util.Log("Demo: data packs current, " .. NeritResourceManager.dataPackedCount .. " files")
    NeritResourceManager.UpdateImagePack(false, {"Jma.dat"})
    stage = "images"
  elseif stage == "images" and NeritResourceManager.checkImageDone and NeritResourceManager.imageDownloadDone then
    Quarnel.Util.Log("Demo: image packs current, " .. NeritResourceManager.imageDecompressedCount .. " unpacked")
    stage = "done"
    RolePicManager.Init()
    Screens.Show("Login")
  end
end

function Game.OnFrame(deltaTime)
  frames = frames + 1
  if frames == 60 then
    Quarnel.Util.Log("Demo: 60 frames of scripts")
  end
  if stage ~= "done" and stage ~= "failed" and not Failed() then Advance() end
  Screens.Frame()
end

function Game.Update()
end

function Game.OnApplicationFocus(focus)
  Quarnel.Util.Log("Demo: focus " .. tostring(focus))
end

function Game.OnApplicationPause(pause)
end

function Game.OnApplicationQuit()
  Quarnel.Util.Log("Demo: quit after " .. frames .. " frames")
end
