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
local autoplay = nil
local settledAs = nil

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
  Screens.Show("Town", {account = Player.account, look = Player.look, back = true})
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

-- The walk a headless run plays, its taps going through the widgets' own
-- event paths: every tab, the list dragged, a shop page turned and an item
-- bought, two links tapped; it settles on each page and last on the shop
-- the news linked to, then closes the menu.
local function Script()
  return {
    {wait = 15}, {drag = 12, frames = 30}, {wait = 10}, {settle = "menu_inventory"},
    {tab = "stats"}, {wait = 15}, {settle = "menu_stats"},
    {tab = "shop"}, {wait = 15}, {click = PAGES .. "Shop/Next"}, {until_ = MenuShop.Settled},
    {click = PAGES .. "Shop/Snap/Cells/Page1/Card0/Buy"}, {wait = 5}, {settle = "menu_shop"},
    {tab = "news"}, {until_ = function() return NeritAtlasManager.initialized end}, {wait = 15},
    {story = 1}, {wait = 5}, {settle = "menu_news"},
    {story = 0}, {wait = 15}, {settle = "menu"},
    {click = "Frame/CloseButton"},
  }
end

local function Tap(event)
  event:OnPointerClick(PointerEventData.New())
end

-- A tap on the first link of a story.
local function TapLink(story)
  local point = MenuNews.FirstLinkPoint(story)
  if point == nil then
    Quarnel.Util.LogError("Demo: no link in story " .. story)
    return
  end
  MenuNews.Tap(story, point)
end

local function PlayStep()
  local step = autoplay.steps[autoplay.index]
  if step == nil then
    autoplay = nil
    return
  end
  autoplay.frames = autoplay.frames + 1
  if step.wait ~= nil and autoplay.frames < step.wait then return end
  if step.until_ ~= nil and not step.until_() then return end
  if step.drag ~= nil then
    MenuInventory.DragBy(step.drag)
    if autoplay.frames < step.frames then return end
  end
  if step.tab ~= nil then Tap(rows[TabNamed(step.tab)].event) end
  if step.story ~= nil then TapLink(step.story) end
  if step.settle ~= nil then settledAs = step.settle end
  -- Last: the close replaces the screen.
  if step.click ~= nil then Tap(Screens.Find(step.click, "UIEvent")) end
  autoplay.index = autoplay.index + 1
  autoplay.frames = 0
end

function Menu.Show(args)
  ShowGold()
  Menu.ShowTab("inventory")
  if Screens.autoplay then autoplay = {steps = Script(), index = 1, frames = 0} end
end

function Menu.Frame()
  settledAs = nil
  MenuNews.Fill(PAGES .. "News")
  if autoplay ~= nil then PlayStep() end
end

-- The page a headless run has settled on this frame, if any.
function Menu.Settled()
  return settledAs
end
