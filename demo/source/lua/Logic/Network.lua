-- The demo's network table: the host calls these by name.
Network = {}

function Network.Start()
  Quarnel.Util.Log("Demo: Network.Start")
end

function Network.Unload()
end

function Network.OnSocket(code, body)
  Quarnel.Util.Log("Demo: network event " .. code)
end
