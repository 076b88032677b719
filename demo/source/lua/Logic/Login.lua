-- The login screen: account and password fields checked with TextChecker
-- before the player may go on to make a character; the music starts here.
Login = {}

local accountField, passwordField, statusText
local typing = nil
local attempts = 0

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
  attempts = attempts + 1
  local account = accountField.text
  local problem = Login.Problem(account, passwordField.text)
  if problem ~= nil then
    Quarnel.Util.Log("Demo: login refused: " .. problem)
    statusText.text = problem
    return
  end
  Quarnel.Util.Log("Demo: login accepted for " .. account)
  statusText.text = "Welcome, " .. account
  Screens.Show("Creator", {account = account})
end

-- The input a headless run plays, one character a frame: a password the
-- checker refuses, then a good one.
local function Script()
  return {
    {field = accountField, text = "hero01"},
    {field = passwordField, text = "sword!"},
    {submit = true},
    {wait = 30},
    {field = passwordField, text = "sword123"},
    {submit = true},
  }
end

local function PlayStep()
  local step = typing.steps[typing.index]
  if step == nil then
    typing = nil
    return
  end
  if step.wait ~= nil then
    typing.waited = typing.waited + 1
    if typing.waited < step.wait then return end
    typing.waited = 0
  elseif step.submit then
    Login.Submit()
  else
    typing.typed = typing.typed + 1
    step.field.text = string.sub(step.text, 1, typing.typed)
    if typing.typed < #step.text then return end
    typing.typed = 0
  end
  typing.index = typing.index + 1
end

function Login.Initialize(root)
  accountField = Screens.Find("Panel/AccountField", "InputField")
  passwordField = Screens.Find("Panel/PasswordField", "InputField")
  statusText = Screens.Find("Panel/Status", "Text")
  Art.Show(Screens.Find("Panel", "RawImage"), "panel")
  Art.Show(Screens.Find("Panel/EnterButton", "RawImage"), "button")
  Screens.Find("Panel/EnterButton", "UIEvent"):SetListener(TriggerType.PointerClick, function() Login.Submit() end)
end

function Login.Show(args)
  attempts = 0
  AudioManager.PlayMusic()
  if Screens.autoplay then typing = {steps = Script(), index = 1, typed = 0, waited = 0} end
end

function Login.Frame()
  if typing ~= nil then PlayStep() end
end

-- Both fields typed and the first attempt answered.
function Login.Settled()
  return attempts >= 1 and statusText.text ~= ""
end
