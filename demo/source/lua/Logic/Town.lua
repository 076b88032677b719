-- The town: the town picture as the ground, the player's character walking
-- where the player taps or the arrow keys point, a bar with the player's
-- name, a greeting and gold, the bag: the items of the data pack's table,
-- and the chat box.
require "Logic/Walker"
require "Logic/LevelUp"
require "Logic/ChatBox"
require "Logic/Items"
require "Logic/Player"
local cjson = require "cjson"

Town = {}

local walker = nil
local route = nil
-- A headless run walks once its chat line and those it waits for are in.
local awaitingChat = false
local ARROW_STEP = 96
-- MoveDirection: left, up, right, down.
local ARROWS = {[0] = {-1, 0}, [1] = {0, 1}, [2] = {1, 0}, [3] = {0, -1}}
-- A headless run walks every direction once: targets around the start.
local ROUTE = {{0, 100}, {-100, 100}, {-200, 100}, {-300, 0}, {-300, -100},
               {-200, -200}, {0, -200}, {100, -100}, {100, -180}}
-- Frames into the route's last leg when a headless run's picture is taken.
local SETTLED_AFTER = 6

-- Canvas units from the centre, for a screen position.
local function FromScreen(position)
  return position.x - 640, position.y - 360
end

local function FillBag()
  local items = Items.All()
  for slot = 0, 2 do
    local path = "Bag/Slot" .. slot
    Art.Show(Screens.Find(path, "RawImage"), "slot")
    local item = items[slot + 1]
    if item ~= nil then
      local icon = Screens.Find(path .. "/Icon", "RawImage")
      Art.Use(item.icon, function(texture)
        icon.texture = texture
        icon.color = {r = 1, g = 1, b = 1, a = 1}
      end)
    end
  end
  Quarnel.Util.Log("Demo: bag holds " .. #items .. " items")
end

local function Greeting()
  local texts = cjson.decode(NeritResourceManager.ReadText("Data/texts.json"))
  return texts.welcome or ""
end

function Town.Initialize(root)
  walker = Walker.New(Screens.Find("Player", "RectTransform"), Screens.Find("Player/Sprite", "JmpDrawer"))
  walker:Draw()
  -- The 640 x 480 town at twice its size: its middle 360 rows fill the screen.
  Art.Show(Screens.Find("Ground", "RawImage"), "town", {x = 0, y = 0.125, width = 1, height = 0.75})
  Art.Show(Screens.Find("Hud/Coin", "RawImage"), "coin")
  Art.Show(Screens.Find("Hud/MenuButton", "RawImage"), "bag_button")
  Screens.Find("Hud/MenuButton", "UIEvent"):SetListener(TriggerType.PointerClick, function() Town.OpenMenu() end)
  Screens.Find("Hud/Welcome", "Text").text = Greeting()
  FillBag()
  ChatBox.Initialize()
  -- The ground's Button makes a tap select it, so the arrow keys' move
  -- events (sent to the selected object) reach its bridge too.
  local input = Screens.Find("Ground", "UIEvent")
  input:SetListener(TriggerType.PointerClick, function(event) walker:WalkTo(FromScreen(event.eventData.position)) end)
  input:SetListener(TriggerType.Move, function(event)
    local arrow = ARROWS[event.eventData.moveDir]
    if arrow ~= nil then walker:WalkTo(walker.x + arrow[1] * ARROW_STEP, walker.y + arrow[2] * ARROW_STEP) end
  end)
end

function Town.OpenMenu()
  Screens.Show("Menu")
end

function Town.Show(args)
  Player.account, Player.look = args.account, args.look
  LevelUp.Start(Screens.Find("Hud/Name", "Text"), args.account, Screens.Find("Player"))
  if args.look ~= nil then walker:Dress(args.look) end
  Screens.Find("Hud/Gold", "Text").text = tostring(Player.gold)
  route = nil
  awaitingChat = Screens.autoplay
  if awaitingChat then ChatBox.SayOwnLine(Autoplay.Player()) end
end

local function PlayRoute()
  if walker.targetX ~= nil then return end
  route.index = route.index + 1
  local target = ROUTE[route.index]
  if target == nil then
    route = nil
    return
  end
  walker:WalkTo(target[1], target[2])
  route.legFrames = 0
end

function Town.Frame()
  if not walker:Ready() then return end
  if awaitingChat and ChatBox.HeardEveryone(Autoplay.Player()) then
    awaitingChat = false
    route = {index = 0, legFrames = 0}
  end
  if route ~= nil then PlayRoute() end
  walker:Step()
  LevelUp.Step(walker.moving)
  if route ~= nil then route.legFrames = route.legFrames + 1 end
end

-- A headless walk is settled on its last leg, mid-stride.
function Town.Settled()
  return route ~= nil and route.index == #ROUTE and route.legFrames >= SETTLED_AFTER
end
