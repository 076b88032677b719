-- The menu's shop: pages of items with prices (Data/shop.json) side by side
-- in a snapping scroll view, turned by the arrows or by a drag; buying
-- spends the player's gold and adds the item to the bag.
local cjson = require "cjson"

MenuShop = {}

local snap, pages, prev, next, pageLabel = nil, {}, nil, nil, nil
local CARDS = 4

local function ShowPage(index)
  if pages[index + 1] == nil then return end
  pageLabel.text = "Page " .. (index + 1) .. " / " .. #pages
  prev:SetActive(index > 0)
  next:SetActive(index < #pages - 1)
end

-- Nil when bought, else why not.
function MenuShop.Buy(offer)
  if Player.gold < offer.price then return "Not enough gold for the " .. offer.item.name end
  Player.gold = Player.gold - offer.price
  offer.item.count = offer.item.count + 1
  Quarnel.Util.Log("Demo: bought " .. offer.item.name .. " for " .. offer.price .. ", " .. Player.gold .. " gold left")
  return nil
end

local function FillCard(path, offer, bought)
  Art.Show(Screens.Find(path, "RawImage"), "shop_card")
  Screens.Find(path .. "/Name", "Text").text = offer.item.name
  Screens.Find(path .. "/Price", "Text").text = offer.price .. " gold"
  local icon = Screens.Find(path .. "/Icon", "RawImage")
  Art.Use(offer.item.icon, function(texture)
    icon.texture = texture
    icon.color = {r = 1, g = 1, b = 1, a = 1}
  end)
  Art.Show(Screens.Find(path .. "/Buy", "RawImage"), "button")
  Screens.Find(path .. "/Buy", "UIEvent"):SetListener(TriggerType.PointerClick, function() bought(offer) end)
end

local function Turn(step)
  if step > 0 then snap:SnapToNext() else snap:SnapToPrev() end
end

-- `bought(offer)` is told of a press on a card's Buy button.
function MenuShop.Initialize(page, bought)
  local shop = cjson.decode(NeritResourceManager.ReadText("Data/shop.json"))
  local root = page .. "/Snap/Cells/Page"
  pages = {}
  for p, entry in ipairs(shop.pages) do
    Screens.Find(root .. (p - 1) .. "/Title", "Text").text = entry.title
    for c, pair in ipairs(entry.items) do
      if c > CARDS then break end
      local offer = {item = Items.ById(pair[1]), price = pair[2]}
      FillCard(root .. (p - 1) .. "/Card" .. (c - 1), offer, bought)
    end
    table.insert(pages, entry.title)
  end
  snap = Screens.Find(page .. "/Snap", "UIScrollSnap")
  prev, next = Screens.Find(page .. "/Prev"), Screens.Find(page .. "/Next")
  pageLabel = Screens.Find(page .. "/PageLabel", "Text")
  Art.Show(prev:GetComponent("RawImage"), "arrow_left")
  Art.Show(next:GetComponent("RawImage"), "arrow_right")
  prev:GetComponent("UIEvent"):SetListener(TriggerType.PointerClick, function() Turn(-1) end)
  next:GetComponent("UIEvent"):SetListener(TriggerType.PointerClick, function() Turn(1) end)
  snap.onRelease:AddListener(function(index) ShowPage(index) end)
  snap:SetOnLerpComplete(function(index, _)
    ShowPage(index)
    Quarnel.Util.Log("Demo: shop page " .. (index + 1) .. " of " .. #pages)
  end, 0)
  ShowPage(0)
end
