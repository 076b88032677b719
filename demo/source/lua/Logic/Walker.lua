-- The player's character: its layers from the role archive composed into one
-- sprite and packed into an atlas, which the sprite widget's JmpDrawer shows
-- frame by frame, walking toward a target in eight directions. Its look
-- names a picture per part and tints palette regions.
Walker = {}
Walker.__index = Walker

-- Drawn in this order, each over the ones before.
local LAYERS = {
  {ERolePart.Body, "body"}, {ERolePart.Clothes, "clothes"}, {ERolePart.Boots, "boots"},
  {ERolePart.Hair, "hair"}, {ERolePart.Weapon, "weapon"},
}
-- A picture id per part; tints[colour part] = {red, green, blue} tint digits
-- (0 to 9, 4 keeps the channel as drawn).
function Walker.DefaultLook()
  return {body = 101, clothes = 301, boots = 401, hair = 202, weapon = 501, tints = {}}
end
local WALK, STAND = 0, 8
local SPEED = 4            -- canvas units per frame
local FRAMES_PER_PICTURE = 5
local RGBA32 = 4

-- The atlas arrives as RGB565 with black where no frame is; the raw image
-- blends by alpha, so it gets RGBA32 with black see-through.
local function SeeThroughBlack(raw)
  local pixels = {}
  for i = 1, #raw - 1, 2 do
    local low, high = string.byte(raw, i, i + 1)
    local v = low + high * 256
    if v == 0 then
      pixels[#pixels + 1] = "\0\0\0\0"
    else
      local r, g, b = bit.rshift(v, 11), bit.band(bit.rshift(v, 5), 63), bit.band(v, 31)
      pixels[#pixels + 1] = string.char(math.floor(r * 255 / 31 + 0.5), math.floor(g * 255 / 63 + 0.5),
                                        math.floor(b * 255 / 31 + 0.5), 255)
    end
  end
  return table.concat(pixels)
end

-- The sprite's direction for a move: 0 up, then counter-clockwise to 7 up-right.
function Walker.Direction(dx, dy)
  local sector = math.floor(math.atan2(-dx, dy) / (math.pi / 4) + 0.5)
  return sector % 8
end

-- `holder` is the character's place; `drawer` the JmpDrawer of its sprite,
-- stepped by the walk rather than by its own clock; `look` as DefaultLook
-- makes them (that one when nil).
function Walker.New(holder, drawer, look)
  drawer.enabled = false
  local self = setmetatable({holder = holder, drawer = drawer, direction = 4, moving = false,
                             tick = 0, x = 0, y = -40, rects = nil, paintings = 0}, Walker)
  self:Dress(look or Walker.DefaultLook())
  return self
end

-- Combines the look's layers from the role archive, then paints them.
function Walker:Dress(look)
  self.look = look
  local layers = {}
  for _, layer in ipairs(LAYERS) do
    local jmp = RolePicManager.Get(layer[1], look[layer[2]], nil)
    if jmp ~= nil then table.insert(layers, jmp) end
  end
  self.jmp = Jmp.Combine(layers)
  self.layerCount = #layers
  self:Paint()
end

-- Packs the character into an atlas with the look's tints, each region
-- tinted from the sprite's own palette. Only the latest painting is shown.
function Walker:Paint()
  local palette = {}
  VasheColor.Copy(self.jmp.colorTable, palette)
  for part, tint in pairs(self.look.tints) do
    VasheColor.Tint(palette, self.jmp.colorTable, part, tint[1], tint[2], tint[3])
  end
  self.paintings = self.paintings + 1
  local painting = self.paintings
  JmpAtlasMaker.GenerateAtlas(self.jmp, palette, function(width, height, _, raw, rects)
    if painting ~= self.paintings then return end
    self.texture = TexturePool.Get(self.texture, width, height, RGBA32)
    TextureManager.DrawTexture(self.texture, SeeThroughBlack(raw))
    self.drawer:DrawSpecial(self.texture, width, height, rects)
    self.rects, self.painted = rects, painting
    Quarnel.Util.Log("Demo: character atlas " .. width .. "x" .. height .. " from " .. self.layerCount .. " layers")
    self:Draw()
  end, nil)
end

-- The latest painting is shown.
function Walker:Ready()
  return self.rects ~= nil and self.painted == self.paintings
end

-- A walk from standing strides from its first picture, so a replayed walk
-- looks the same however many frames the atlas took to come.
function Walker:WalkTo(x, y)
  if not self.moving then self.tick = 0 end
  self.targetX, self.targetY = x, y
end

function Walker:Step()
  if self.targetX ~= nil then
    local dx, dy = self.targetX - self.x, self.targetY - self.y
    local distance = math.sqrt(dx * dx + dy * dy)
    if distance <= SPEED then
      self.x, self.y, self.targetX, self.targetY = self.targetX, self.targetY, nil, nil
      self.moving = false
    else
      self.direction = Walker.Direction(dx, dy)
      self.x, self.y = self.x + dx / distance * SPEED, self.y + dy / distance * SPEED
      self.moving = true
    end
  end
  self.tick = self.tick + 1
  self:Draw()
end

-- Shows the walk's picture for frame `tick`, for a walker its owner clocks.
function Walker:DrawAt(tick)
  self.tick = tick
  self:Draw()
end

function Walker:Draw()
  self.holder.anchoredPosition = {x = self.x, y = self.y}
  if self.rects == nil then return end
  -- Right-facing directions are their left-facing twins drawn mirrored.
  local animation = (self.moving and WALK or STAND) + self.direction
  local source = Jmp.GetAnimationMirrorId(animation, false)
  local count = self.drawer:GetFrameCount(source)
  local frame = count > 0 and math.floor(self.tick / FRAMES_PER_PICTURE) % count or 0
  self.drawer:Draw(source, frame, source ~= animation)
end
