-- The town chat as the game server relays it: 2 carries a line out (Big5),
-- 1002 brings everyone's lines back with the sender's account (UTF-8).
-- Lines are kept from the moment of login, whatever screen is showing.
require "Logic/Connection"

Chat = {}

local SAY, LINE = 2, 1002
local lines = {}
local lineListener = nil

-- listener(line) for every line that arrives, {account = ..., text = ...}.
function Chat.OnLine(listener)
  lineListener = listener
end

function Chat.Say(text)
  Connection.Send(SAY, function(body) body:WriteString(text) end)
end

-- The last `count` lines, oldest first.
function Chat.Recent(count)
  local recent = {}
  for i = math.max(1, #lines - count + 1), #lines do table.insert(recent, lines[i]) end
  return recent
end

-- True once `account` has said `text`.
function Chat.Heard(account, text)
  for _, line in ipairs(lines) do
    if line.account == account and line.text == text then return true end
  end
  return false
end

Connection.On(LINE, function(body)
  local line = {account = body:ReadBuffer()}
  line.text = body:ReadString(body.length)
  table.insert(lines, line)
  Quarnel.Util.Log("Demo: chat from " .. line.account .. ": " .. line.text)
  if lineListener ~= nil then lineListener(line) end
end)
