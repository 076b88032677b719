-- The demo game: enough script to show the host running it.
Game = {}

local frames = 0

function Game.Start()
  Quarnel.Util.Log("Demo: Game.Start in resource version " .. NeritResourceManager.resourceVersion)
  FrameEvent:Add(Game.OnFrame)
end

function Game.OnFrame(deltaTime)
  frames = frames + 1
  if frames == 60 then
    Quarnel.Util.Log("Demo: 60 frames of scripts")
  end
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
