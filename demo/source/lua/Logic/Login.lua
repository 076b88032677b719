-- The login screen: account and password fields checked with TextChecker,
-- then sent to the game server, whose answer shows in the status line; an
-- admitted player goes on to make a character. The music starts here.
Login = {}

local LOGIN, LOGIN_REPLY = 1, 1001
local ADMITTED = 0

local accountField, passwordField, statusText
local typing = nil
-- The account sent last, the server's refusals so far, and whether its answer is awaited.
local account = nil
local refusals = 0
local answering = false

-- Nil when both are acceptable, else what is wrong.
function Login.Problem(accountValue, passwordValue)
  if not TextChecker.Check(accountValue, TextChecker.Account, 4, 16) then
    return "The account takes 4 to 16 letters, digits or @"
  end
  if not TextChecker.Check(passwordValue, TextChecker.Passwords, 6, 16) then
    return "The password takes 6 to 16 letters, digits or _"
  end
  return nil
end

function Login.Submit()
  if answering then return end
  account = accountField.text
  local problem = Login.Problem(account, passwordField.text)
  if problem ~= nil then
    Quarnel.Util.Log("Demo: login refused: " .. problem)
    statusText.text = problem
    return
  end
  answering = true
  statusText.text = "..."
  local password = passwordField.text
  Connection.Send(LOGIN, function(body)
    body:WriteBuffer(account)
    body:WriteBuffer(password)
  end)
end

-- The server's answer: a status byte, then its Big5 text for the status line.
local function OnReply(body)
  answering = false
  local status = body:ReadByte()
  statusText.text = body:ReadString(body.length)
  if status == ADMITTED then
    Quarnel.Util.Log("Demo: login accepted for " .. account)
    Screens.Show("Creator", {account = account})
  else
    refusals = refusals + 1
    Quarnel.Util.Log("Demo: login refused by the server: " .. statusText.text)
  end
end

-- Only an awaited answer is lost; the next attempt connects again.
local function OnLost()
  if not answering then return end
  answering = false
  statusText.text = "The game server is out of reach"
end

-- The input a headless run plays, one character a frame: a password the
-- checker refuses, one the server refuses, then the right one.
local function Script()
  local player = Autoplay.Player()
  return {
    {field = accountField, text = player.account},
    {field = passwordField, text = "sword!"},
    {submit = true},
    {wait = 30},
    {field = passwordField, text = "wrong_password"},
    {submit = true},
    {answer = true},
    {wait = 30},
    {field = passwordField, text = player.password},
    {submit = true},
  }
end

-- Typing takes a character a frame; an answer step waits for the server.
local function Act(step, frames)
  if step.answer then return not answering end
  if step.submit then
    Login.Submit()
    return true
  end
  step.field.text = string.sub(step.text, 1, frames)
  return frames >= #step.text
end

function Login.Initialize(root)
  accountField = Screens.Find("Panel/AccountField", "InputField")
  passwordField = Screens.Find("Panel/PasswordField", "InputField")
  statusText = Screens.Find("Panel/Status", "Text")
  Art.Show(Screens.Find("Panel", "RawImage"), "panel")
  Art.Show(Screens.Find("Panel/EnterButton", "RawImage"), "button")
  Screens.Find("Panel/EnterButton", "UIEvent"):SetListener(TriggerType.PointerClick, function() Login.Submit() end)
  Connection.On(LOGIN_REPLY, OnReply)
  Connection.OnLost(OnLost)
end

function Login.Show(args)
  refusals, answering = 0, false
  AudioManager.PlayMusic()
  if Screens.autoplay then typing = Autoplay.Steps(Script(), Act) end
end

function Login.Frame()
  if typing ~= nil and not typing() then typing = nil end
end

-- The server has refused a password and its refusal is showing.
function Login.Settled()
  return refusals >= 1 and not answering
end
