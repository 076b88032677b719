-- The login screen: account and password fields checked with TextChecker
-- before the player may enter the town.
Login = {}

local account, password
local accountText, passwordText, statusText
local typing = nil
local attempts = 0

local function ShowFields()
  accountText.text = account
  passwordText.text = string.rep("*", #password)
end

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
  local problem = Login.Problem(account, password)
  if problem ~= nil then
    Quarnel.Util.Log("Demo: login refused: " .. problem)
    statusText.text = problem
    return
  end
  Quarnel.Util.Log("Demo: login accepted for " .. account)
  statusText.text = "Welcome, " .. account
  Screens.Show("Town", {account = account})
end

-- The input a headless run plays: a password the checker refuses, then a good one.
local function Script()
  return {
    {field = "account", text = "hero01"},
    {field = "password", text = "sword!"},
    {submit = true},
    {wait = 30},
    {field = "password", text = "sword123", clear = true},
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
    if step.clear and typing.typed == 0 then password = "" end
    typing.typed = typing.typed + 1
    local value = string.sub(step.text, 1, typing.typed)
    if step.field == "account" then account = value else password = value end
    ShowFields()
    if typing.typed < #step.text then return end
    typing.typed = 0
  end
  typing.index = typing.index + 1
end

function Login.Initialize(root)
  accountText = Screens.Find("Panel/AccountField/Text", "Text")
  passwordText = Screens.Find("Panel/PasswordField/Text", "Text")
  statusText = Screens.Find("Panel/Status", "Text")
  Art.Show(Screens.Find("Panel", "RawImage"), "panel")
  Art.Show(Screens.Find("Panel/EnterButton", "RawImage"), "button")
  Screens.Find("Panel/EnterButton", "UIEvent"):SetListener(TriggerType.PointerClick, function() Login.Submit() end)
end

function Login.Show(args)
  account, password, attempts = "", "", 0
  if Screens.autoplay then
    typing = {steps = Script(), index = 1, typed = 0, waited = 0}
  else
    -- This host has no text entry for scripts yet: a player in a window
    -- gets the demo's account filled in and presses Enter.
    account, password = "hero01", "sword123"
  end
  ShowFields()
end

function Login.Frame()
  if typing ~= nil then PlayStep() end
end

-- Both fields typed and the first attempt answered.
function Login.Settled()
  return attempts >= 1 and statusText.text ~= ""
end
