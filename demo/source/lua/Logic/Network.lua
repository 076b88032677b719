-- The demo's network table: the host calls these by name.
require "Logic/Connection"

Network = {}

function Network.Start()
  Quarnel.Util.Log("Demo: Network.Start")
end

function Network.Unload()
end

function Network.OnSocket(code, body)
  Connection.OnEvent(code, body)
end
