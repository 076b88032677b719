-- The data pack's items table, Data/items.txt: one "id,name,icon,count" line
-- per item, the count being how many the player carries; read on first use.
Items = {}

local all = nil

function Items.Parse(text)
  local items = {}
  for id, name, icon, count in string.gmatch(text, "(%d+),([^,\n]+),([%w_]+),(%d+)") do
    table.insert(items, {id = tonumber(id), name = name, icon = icon, count = tonumber(count)})
  end
  return items
end

function Items.All()
  if all == nil then all = Items.Parse(NeritResourceManager.ReadText("Data/items.txt")) end
  return all
end

function Items.ById(id)
  for _, item in ipairs(Items.All()) do
    if item.id == id then return item end
  end
  return nil
end
