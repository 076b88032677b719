-- Who a headless run plays: the read-only folder's demo-player.json,
-- {"account": ..., "password": ..., "line": what it says in the town,
-- "hears": {account: line} of the other players it waits for}. Written by the run
-- next to the client's settings; read once.
local cjson = require "cjson"

Autoplay = {}

local player = nil

function Autoplay.Player()
  if player ~= nil then return player end
  local path = NeritResourceManager.GetReadOnlyDataPath("demo-player.json")
  local read, text = pcall(Quarnel.Util.GetFileText, path)
  local parsed, settings = false, nil
  if read then parsed, settings = pcall(cjson.decode, text) end
  if not parsed or type(settings.account) ~= "string" or type(settings.password) ~= "string" then
    Quarnel.Util.LogError("Demo: " .. path .. " names no account and password to play")
    settings = {account = "", password = ""}
  end
  settings.line = settings.line or ("Hello from " .. settings.account)
  settings.hears = settings.hears or {}
  player = settings
  return player
end

-- A headless run's input, a step a frame: {wait = n} waits n frames; any
-- other step goes to `act(step, frames)` (the frames it has had, from 1),
-- which says whether the step is done. The player returned plays one frame
-- and says false once every step is done.
function Autoplay.Steps(steps, act)
  local index, frames = 1, 0
  return function()
    local step = steps[index]
    if step == nil then return false end
    frames = frames + 1
    local done
    if step.wait ~= nil then done = frames >= step.wait else done = act(step, frames) end
    if done then index, frames = index + 1, 0 end
    return true
  end
end
