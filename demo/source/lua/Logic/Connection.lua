-- The game-server connection. Its address is the read-only folder's
-- gameserver.json ({"host": ..., "port": ...}), written by whoever installs
-- the client next to its server. Messages sent before the connection is up
-- wait for it; every arriving message goes to the listener of its code with
-- a DataBuffer over the rest of its body.
local cjson = require "cjson"

Connection = {}

local CONNECTED, FAILED, CLOSED, MESSAGE = 101, 102, 103, 104
local ERROR_REPLY = 1000
local listeners = {}
local lostListener = nil
local waiting = {}
local state = "closed"

-- The address, or nil and why there is none.
function Connection.Address()
  local path = NeritResourceManager.GetReadOnlyDataPath("gameserver.json")
  local read, text = pcall(Quarnel.Util.GetFileText, path)
  if not read then return nil, "no game server settings at " .. path end
  local parsed, settings = pcall(cjson.decode, text)
  if not parsed or type(settings.host) ~= "string" or type(settings.port) ~= "number" then
    return nil, path .. " does not name a host and a port"
  end
  return settings
end

-- listener(body) for every message with this code.
function Connection.On(code, listener)
  listeners[code] = listener
end

-- listener(reason) when the server cannot be reached or goes away.
function Connection.OnLost(listener)
  lostListener = listener
end

local function Lost(reason)
  state = "closed"
  waiting = {}
  Quarnel.Util.LogWarning("Demo: game server connection lost: " .. reason)
  if lostListener ~= nil then lostListener(reason) end
end

local function Open()
  local address, problem = Connection.Address()
  if address == nil then return Lost(problem) end
  state = "connecting"
  Quarnel.Util.Log("Demo: connecting to the game server at " .. address.host .. ":" .. address.port)
  Quarnel.LuaHelper.GetNetManager():Connect(address.host, address.port)
end

-- Sends a message: its code, then what write(body) puts in the body.
function Connection.Send(code, write)
  local body = Quarnel.DataBuffer.New()
  body:WriteUInt16(code)
  write(body)
  local bytes = body:ToBytes()
  if state == "open" then
    Quarnel.LuaHelper.GetNetManager():Send(bytes)
    return
  end
  table.insert(waiting, bytes)
  if state == "closed" then Open() end
end

function Connection.OnEvent(code, data)
  if code == CONNECTED then
    state = "open"
    Quarnel.Util.Log("Demo: connected to the game server")
    local manager = Quarnel.LuaHelper.GetNetManager()
    for _, bytes in ipairs(waiting) do manager:Send(bytes) end
    waiting = {}
  elseif code == FAILED or code == CLOSED then
    Lost(code == FAILED and "cannot reach it" or "it closed the connection")
  elseif code == MESSAGE and data ~= nil then
    local body = Quarnel.DataBuffer.New(data)
    local messageCode = body:ReadUInt16()
    local listener = listeners[messageCode]
    if listener == nil then
      Quarnel.Util.LogWarning("Demo: no listener for game server message " .. messageCode)
    else
      listener(body)
    end
  end
end

Connection.On(ERROR_REPLY, function(body)
  Quarnel.Util.LogWarning("Demo: the game server says: " .. body:ReadString(body.length))
end)
