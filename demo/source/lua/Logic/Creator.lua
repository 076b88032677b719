-- The character creator, between the login and the town: a large preview of
-- the character walking on the spot and turning through the eight
-- directions, arrows stepping each part through the pictures the role
-- archive holds, arrows choosing the palette region the three sliders tint,
-- and Enter, which takes the look into the town.
require "Logic/Walker"

Creator = {}

-- The role archive's pictures of each part, in the order the arrows step.
Creator.CHOICES = {body = {101, 102}, hair = {202, 201}, clothes = {301, 302}, boots = {401, 402}, weapon = {501, 502}}
-- The rows of the choices panel and the look's part each one steps.
local ROWS = {Body = "body", Hair = "hair", Clothes = "clothes", Boots = "boots", Weapon = "weapon"}
-- The palette regions the parts' pictures paint, in the order the arrows step.
Creator.COLOUR_PARTS = {{EColorPart.Hair, "Hair"}, {EColorPart.Clothes, "Clothes"}, {EColorPart.Boots, "Boots"},
                        {EColorPart.Weapon, "Weapon"}}
local CHANNELS = {"Red", "Green", "Blue"}
local UNTINTED = 4
local FRAMES_PER_DIRECTION = 40
local PREVIEW_X, PREVIEW_Y = -300, -20

local preview, account, colourIndex, sliders, syncing, playing, settled
local turning = 0

-- The entry after `current` in `list` (`step` 1) or before it (-1), wrapping.
function Creator.Cycle(list, current, step)
  for i, value in ipairs(list) do
    if value == current then return list[(i - 1 + step) % #list + 1] end
  end
  return list[1]
end

local function Text(path, value)
  Screens.Find(path, "Text").text = value
end

local function ShowPart(row)
  Text("Choices/" .. row .. "/Value", tostring(preview.look[ROWS[row]]))
end

local function StepPart(row, step)
  local key = ROWS[row]
  preview.look[key] = Creator.Cycle(Creator.CHOICES[key], preview.look[key], step)
  ShowPart(row)
  Quarnel.Util.Log("Demo: creator " .. key .. " " .. preview.look[key])
  turning = 0
  preview:Dress(preview.look)
end

local function Tint()
  return preview.look.tints[Creator.COLOUR_PARTS[colourIndex][1]] or {UNTINTED, UNTINTED, UNTINTED}
end

-- The sliders and their digits show the chosen region's tint; moving them
-- here repaints nothing.
local function ShowColourPart()
  Text("Choices/Colour/Value", Creator.COLOUR_PARTS[colourIndex][2])
  local tint = Tint()
  syncing = true
  for i, slider in ipairs(sliders) do
    slider.value = tint[i]
    Text("Choices/" .. CHANNELS[i] .. "/Value", tostring(tint[i]))
  end
  syncing = false
end

local function StepColourPart(step)
  colourIndex = (colourIndex - 1 + step) % #Creator.COLOUR_PARTS + 1
  ShowColourPart()
end

local function OnSlider()
  if syncing then return end
  local tint = {}
  for i, slider in ipairs(sliders) do
    tint[i] = math.floor(slider.value + 0.5)
    Text("Choices/" .. CHANNELS[i] .. "/Value", tostring(tint[i]))
  end
  local part = Creator.COLOUR_PARTS[colourIndex]
  preview.look.tints[part[1]] = tint
  Quarnel.Util.Log("Demo: creator tint " .. part[2] .. " " .. table.concat(tint, ","))
  turning = 0
  preview:Paint()
end

function Creator.Enter()
  Quarnel.Util.Log("Demo: creator done: " .. Creator.Describe(preview.look))
  Screens.Show("Town", {account = account, look = preview.look})
end

-- The look in one line: its pictures, then each tinted region's digits.
function Creator.Describe(look)
  local words = {}
  for _, key in ipairs({"body", "hair", "clothes", "boots", "weapon"}) do
    table.insert(words, key .. "=" .. look[key])
  end
  for _, part in ipairs(Creator.COLOUR_PARTS) do
    local tint = look.tints[part[1]]
    if tint ~= nil then table.insert(words, part[2] .. "=" .. table.concat(tint, ",")) end
  end
  return table.concat(words, " ")
end

local function OnClick(path, action)
  Screens.Find(path, "UIEvent"):SetListener(TriggerType.PointerClick, action)
end

function Creator.Initialize(root)
  Art.Show(Screens.Find("Stage", "RawImage"), "panel")
  Art.Show(Screens.Find("Choices", "RawImage"), "panel")
  Art.Show(Screens.Find("EnterButton", "RawImage"), "button")
  for row in pairs(ROWS) do
    for _, arrow in ipairs({{"Prev", -1}, {"Next", 1}}) do
      local path = "Choices/" .. row .. "/" .. arrow[1]
      Art.Show(Screens.Find(path, "RawImage"), "button")
      OnClick(path, function() StepPart(row, arrow[2]) end)
    end
  end
  for _, arrow in ipairs({{"Prev", -1}, {"Next", 1}}) do
    local path = "Choices/Colour/" .. arrow[1]
    Art.Show(Screens.Find(path, "RawImage"), "button")
    OnClick(path, function() StepColourPart(arrow[2]) end)
  end
  sliders = {}
  for i, channel in ipairs(CHANNELS) do
    sliders[i] = Screens.Find("Choices/" .. channel .. "/Slider", "UISlider")
    sliders[i]:AddListener(OnSlider)
  end
  OnClick("EnterButton", function() Creator.Enter() end)
  preview = Walker.New(Screens.Find("Preview", "RectTransform"), Screens.Find("Preview/Sprite", "JmpDrawer"))
  preview.x, preview.y, preview.moving = PREVIEW_X, PREVIEW_Y, true
end

-- What a headless run does, a step each frame once the preview shows the
-- latest look: clicks go through the buttons' own event path (and so their
-- click sound), slider moves through the sliders.
local function Script()
  return {
    {wait = 12}, {click = "Choices/Hair/Next"}, {wait = 8}, {click = "Choices/Clothes/Next"}, {wait = 8},
    {click = "Choices/Boots/Next"}, {wait = 8}, {click = "Choices/Colour/Next"}, {wait = 4},
    {slide = 1, value = 1}, {wait = 4}, {slide = 2, value = 7}, {wait = 4}, {slide = 3, value = 8}, {wait = 20},
    {settle = true}, {click = "EnterButton"},
  }
end

local function Act(step)
  if step.settle then
    settled = true
  elseif step.click ~= nil then
    Screens.Find(step.click, "UIEvent"):OnPointerClick(PointerEventData.New())
  else
    sliders[step.slide].value = step.value
  end
  return true
end

function Creator.Show(args)
  account = args.account
  colourIndex = 1
  turning, settled = 0, false
  for row in pairs(ROWS) do ShowPart(row) end
  ShowColourPart()
  playing = Screens.autoplay and Autoplay.Steps(Script(), Act) or nil
end

-- The preview turns from the front again after each change of the look and
-- counts every frame, painted or not: what it shows depends only on the
-- frames since the last change, however long the painting took, so a
-- replayed walk-through pictures it the same every time. While a new look
-- is being painted the played input waits for it.
function Creator.Frame()
  turning = turning + 1
  if not preview:Ready() then return end
  preview.direction = (4 + math.floor(turning / FRAMES_PER_DIRECTION)) % 8
  preview:DrawAt(turning)
  if playing ~= nil and not playing() then playing = nil end
end

function Creator.Settled()
  return settled and preview:Ready()
end
