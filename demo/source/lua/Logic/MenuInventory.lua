-- The menu's inventory page: the items table in a recycling list. Only the
-- rows that fit the window (plus a line each side) exist; as the list is
-- dragged, rows leaving one end move to the other and are filled anew.
MenuInventory = {}

local list, content, rows = nil, nil, {}

local function Fill(dataIndex, itemIndex)
  local item = Items.All()[dataIndex + 1]
  local row = rows[itemIndex + 1]
  if item == nil or row == nil then return false end
  row.name.text = item.name
  row.count.text = "x " .. item.count
  Art.Use(item.icon, function(texture)
    row.icon.texture = texture
    row.icon.color = {r = 1, g = 1, b = 1, a = 1}
  end)
  return true
end

function MenuInventory.Initialize(page)
  list = Screens.Find(page .. "/List/Rows", "UIScrollContent")
  content = list.rectTransform
  list.onInitialize = function(items)
    rows = {}
    for _, item in ipairs(items) do
      local find = function(path, kind) return item.transform:Find(path).gameObject:GetComponent(kind) end
      Art.Show(item.gameObject:GetComponent("RawImage"), "row")
      table.insert(rows, {icon = find("Icon", "RawImage"), name = find("Name", "Text"), count = find("Count", "Text")})
    end
  end
  list.onItemChange = Fill
  list:Initialize(#Items.All())
  Screens.Find(page .. "/Rows", "Text").text = #rows .. " rows show " .. #Items.All() .. " items"
  Quarnel.Util.Log("Demo: inventory of " .. #Items.All() .. " items in " .. #rows .. " rows")
end

-- Counts change when the shop sells.
function MenuInventory.Show(summary)
  local total = 0
  for _, item in ipairs(Items.All()) do total = total + item.count end
  summary.text = #Items.All() .. " kinds of item\n" .. total .. " in the bag\n\nDrag the list to scroll"
  list:Refresh(#Items.All())
end
