-- The menu, opened from the town's bar: four pages (inventory, stats, shop,
-- news) switched by tabs. The tabs are rows of a UIScaleTabGroup; each row
-- holds a one-line sub-list that unfolds under the chosen tab (folding the
-- one open before) and slides the rows below it down.
require "Logic/MenuInventory"
require "Logic/MenuStats"
require "Logic/MenuShop"
require "Logic/MenuNews"
require "Logic/TextParse"

Menu = {}

local TABS = {
  {name = "inventory", label = 301, page = "Inventory"},
  {name = "stats", label = 302, page = "Stats"},
  {name = "shop", label = 303, page = "Shop"},
  {name = "news", label = 304, page = "News"},
}
local PAGES = "Frame/Pages/"
local current = nil
local rows = {}
local gold, status, summary = nil, nil, nil

local function TabNamed(name)
  for index, tab in ipairs(TABS) do
    if tab.name == name then return index, tab end
  end
  return nil
end

local function InfoLine(tab)
  if tab.name == "inventory" then return #Items.All() .. " kinds of item" end
  if tab.name == "stats" then return "Level 1 hero" end
  if tab.name == "shop" then return Player.gold .. " gold to spend" end
  return "What the town says"
end

function Menu.ShowLine(text)
  status.text = text
end

local function ShowGold()
  gold.text = tostring(Player.gold)
end

function Menu.ShowTab(name)
  local index, tab = TabNamed(name)
  if index == nil then return end
  current = name
  for k, other in ipairs(TABS) do
    Screens.Find(PAGES .. other.page):SetActive(k == index)
    Art.Show(rows[k].image, k == index and "tab_selected" or "tab")
  end
  rows[index].line.text = InfoLine(tab)
  rows[index].info:Show()
  if name == "inventory" then MenuInventory.Show(summary) end
  Quarnel.Util.Log("Demo: menu tab " .. name)
end

local function Bought(offer)
  local problem = MenuShop.Buy(offer)
  if problem ~= nil then
    Menu.ShowLine(problem)
    return
  end
  ShowGold()
  local shop, tab = TabNamed("shop")
  rows[shop].line.text = InfoLine(tab)
  Menu.ShowLine("Bought the " .. offer.item.name .. " for " .. offer.price .. " gold")
end

function Menu.Close()
  Screens.Show("Town", {account = Player.account, look = Player.look})
end

-- The tab rows: the group clones its first row for the others; each row's
-- sub-list has the one line.
local function BuildTabs()
  local group = Screens.Find("Frame/Tabs", "UIScaleTabGroup")
  local template = Screens.Find("Frame/Tabs/Tab")
  group.baseObject = template:GetComponent("RectTransform")
  local info = template.transform:Find("Info").gameObject:GetComponent("UIScaleTabGroup")
  info.baseObject = template.transform:Find("Info/Line").gameObject:GetComponent("RectTransform")
  rows = {}
  for k, row in ipairs(group:SetTabCount(#TABS)) do
    local tab = TABS[k]
    local find = function(path, kind) return row.transform:Find(path).gameObject:GetComponent(kind) end
    local entry = {image = row:GetComponent("RawImage"), info = find("Info", "UIScaleTabGroup"),
                   line = find("Info/Line", "Text"), event = row:GetComponent("UIEvent")}
    entry.info:SetTabCount(1)
    find("Label", "Text").text = string.Get(tab.label)
    entry.event:SetListener(TriggerType.PointerClick, function() Menu.ShowTab(tab.name) end)
    rows[k] = entry
  end
  -- Setting the count folds the group itself; the outer one stays open.
  group:ShowDirect()
end

function Menu.Initialize(root)
  Art.Show(Screens.Find("Backdrop", "RawImage"), "town", {x = 0, y = 0.125, width = 1, height = 0.75})
  Art.Show(Screens.Find("Frame", "RawImage"), "menu_frame")
  Art.Show(Screens.Find("Frame/Coin", "RawImage"), "coin")
  Art.Show(Screens.Find("Frame/CloseButton", "RawImage"), "button")
  Screens.Find("Frame/CloseButton", "UIEvent"):SetListener(TriggerType.PointerClick, function() Menu.Close() end)
  gold = Screens.Find("Frame/Gold", "Text")
  status = Screens.Find("Frame/Status", "Text")
  summary = Screens.Find(PAGES .. "Inventory/Summary", "Text")
  BuildTabs()
  MenuInventory.Initialize(PAGES .. "Inventory")
  MenuStats.Initialize(PAGES .. "Stats")
  MenuShop.Initialize(PAGES .. "Shop", Bought)
  MenuNews.Initialize()
  TextParse.handlers.tab = function(name) Menu.ShowTab(name) end
  TextParse.handlers.item = function(id)
    local item = Items.ById(tonumber(id))
    if item ~= nil then Menu.ShowLine("The " .. item.name .. ": you carry " .. item.count) end
  end
end

function Menu.Show(args)
  ShowGold()
  Menu.ShowTab("inventory")
end

function Menu.Frame()
  MenuNews.Fill(PAGES .. "News")
end
