-- The town's chat box: the recent lines with their senders, an input field
-- and a Send button. A headless run says its line once and waits until it
-- has heard itself and every player it expects.
require "Logic/Chat"

ChatBox = {}

local SHOWN_LINES = 5
local linesText, inputField

local function Refresh()
  local shown = {}
  for _, line in ipairs(Chat.Recent(SHOWN_LINES)) do table.insert(shown, line.account .. ": " .. line.text) end
  linesText.text = table.concat(shown, "\n")
end

local function Send()
  local text = inputField.text
  if text == "" then return end
  Chat.Say(text)
  inputField.text = ""
end

function ChatBox.Initialize()
  linesText = Screens.Find("Chat/Lines", "Text")
  inputField = Screens.Find("Chat/Input", "InputField")
  Art.Show(Screens.Find("Chat/SendButton", "RawImage"), "button")
  Screens.Find("Chat/SendButton", "UIEvent"):SetListener(TriggerType.PointerClick, Send)
  Chat.OnLine(Refresh)
  Refresh()
end

-- Types the player's line and sends it.
function ChatBox.SayOwnLine(player)
  inputField.text = player.line
  Send()
end

-- The player's own line is back from the server, and the line of everyone it hears.
function ChatBox.HeardEveryone(player)
  if not Chat.Heard(player.account, player.line) then return false end
  for account, line in pairs(player.hears) do
    if not Chat.Heard(account, line) then return false end
  end
  return true
end
