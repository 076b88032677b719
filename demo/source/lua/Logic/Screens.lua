-- The demo's screens: each is a panel prefab of the "demo_screens" archive
-- driven by the script table of its root's name (Login, Creator, Town): its panel
-- fills the "@number@" texts through string.Get and calls Initialize(root),
-- then the screen gets Show(args) and a Frame() every frame; one is shown at
-- a time. make demo's own client plays the recorded demo/walkthrough.input;
-- the extra players of PLAYERS=2..3 and the chat test drive themselves: with the define
-- DEMO_AUTOPLAY the screens play their own input, and DEMO_STOP_AT_<NAME>
-- ends the run once that screen says it is settled.
require "Logic/Art"
require "Logic/Autoplay"
require "Logic/Strings"
require "Logic/AudioManager"
require "Logic/Login"
require "Logic/Creator"
require "Logic/Town"
require "Logic/Menu"

Screens = {}
Screens.autoplay = Quarnel.LuaHelper.CheckDefine("DEMO_AUTOPLAY")

local tables = {Login = Login, Town = Town}
tables.Creator = Creator
tables.Menu = Menu
local current = nil
local currentName = nil
local currentRoot = nil
-- The screen asked for last: a slower earlier load does not replace it.
local showing = nil

function Screens.Show(name, args)
  showing = name
  NeritResourceManager.Load(name .. ".prefab", "DemoScreens", function(_, template)
    if showing ~= name then return end
    if currentRoot ~= nil then GameObject.Destroy(currentRoot) end
    currentRoot = template:Instantiate(nil)
    current, currentName = tables[name], name
    local panel = currentRoot:GetComponent("UIController")
    panel:Initialize()
    panel:Open()
    current.Show(args)
    Quarnel.Util.Log("Demo: screen " .. string.lower(name))
  end)
end

-- The widget at `path` below the shown screen's root.
function Screens.Find(path, componentType)
  local object = currentRoot.transform:Find(path).gameObject
  if componentType == nil then return object end
  return object:GetComponent(componentType)
end

function Screens.Frame()
  if current == nil then return end
  current.Frame()
  -- A screen no run drives itself (the menu) has no Settled.
  if current.Settled ~= nil and current.Settled()
      and Quarnel.LuaHelper.CheckDefine("DEMO_STOP_AT_" .. string.upper(currentName)) then
    Quarnel.Util.Log("Demo: stopping on screen " .. string.lower(currentName))
    current = nil
    Quarnel.LuaHelper.Quit()
  end
end
