-- The menu's stats page: the character's stats (Data/stats.txt, one
-- "name=value" line each, values out of 100) as a radar chart with a label
-- at every corner.
MenuStats = {}

local RADAR_SIZE = 320
local ROTATION = 270
local LABEL_DISTANCE = 1.45
-- A full stat reaches the chart's second band.
local FULL = 1.0

function MenuStats.Parse(text)
  local stats = {}
  for name, value in string.gmatch(text, "(%a+)=(%d+)") do
    table.insert(stats, {name = name, value = tonumber(value)})
  end
  return stats
end

-- Where the chart puts corner j of n at distance d, from its centre.
local function Corner(j, n, d)
  local angle = math.rad(360 / n * j + ROTATION)
  local radius = -(0.5 * RADAR_SIZE * d)
  return radius * math.cos(angle), radius * math.sin(angle)
end

function MenuStats.Initialize(page)
  local stats = MenuStats.Parse(NeritResourceManager.ReadText("Data/stats.txt"))
  local radar = Screens.Find(page .. "/Radar", "UIPolygon")
  local centre = Screens.Find(page .. "/Radar", "RectTransform").anchoredPosition
  local distances, lines = {}, {}
  for j, stat in ipairs(stats) do
    distances[j] = stat.value / 100 * FULL
    local x, y = Corner(j - 1, #stats, LABEL_DISTANCE)
    local label = Screens.Find(page .. "/Label" .. (j - 1))
    label:GetComponent("Text").text = stat.name
    label:GetComponent("RectTransform").anchoredPosition = {x = centre.x + x, y = centre.y + y}
    table.insert(lines, stat.name .. "   " .. stat.value)
  end
  distances[#stats + 1] = distances[1]
  radar.Sides = #stats
  radar.VerticesDistances = distances
  radar:SetVerticesDirty()
  Screens.Find(page .. "/Values", "Text").text = table.concat(lines, "\n")
  Quarnel.Util.Log("Demo: stats radar of " .. #stats .. " sides")
  return #stats
end
