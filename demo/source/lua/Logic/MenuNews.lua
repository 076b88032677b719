-- The menu's news: the data pack's stories (Data/news.json) in rich text:
-- sizes, colours, an inline icon from the atlas "Icons", and links that
-- TextParse.OnClickUrl receives.
local cjson = require "cjson"

MenuNews = {}

local STORIES = 3
-- The spacing of the search for a link, in screen pixels.
local SEARCH_STEP = 4
local filled = false
local bodies = {}

-- The inline icons come from the atlas manager: the texts go in once it has
-- the atlas, so each picture finds its sprite.
function MenuNews.Fill(page)
  if filled or not NeritAtlasManager.initialized then return end
  filled = true
  local news = cjson.decode(NeritResourceManager.ReadText("Data/news.json"))
  for s, story in ipairs(news.stories) do
    if s > STORIES then break end
    local path = page .. "/Story" .. (s - 1)
    Screens.Find(path .. "/Title", "UIText").text = story.title
    bodies[s] = Screens.Find(path .. "/Body", "UIText")
    bodies[s].text = story.body
  end
  Quarnel.Util.Log("Demo: news of " .. math.min(#news.stories, STORIES) .. " stories")
end

function MenuNews.Initialize()
  filled = false
  NeritAtlasManager.Initialize()
end

-- A screen point on the first link of story `index` (from 0), searched line
-- by line from the top: the story's text takes hits only on its links.
function MenuNews.FirstLinkPoint(index)
  local body = bodies[index + 1]
  local centre = body.transform.position
  local size = body.gameObject:GetComponent("RectTransform").sizeDelta
  for y = centre.y + size.y / 2, centre.y - size.y / 2, -SEARCH_STEP do
    for x = centre.x - size.x / 2, centre.x + size.x / 2, SEARCH_STEP do
      if body:IsRaycastLocationValid({x = x, y = y}) then return {x = x, y = y} end
    end
  end
  return nil
end

-- A tap at `point` on story `index`, as the event system delivers it.
function MenuNews.Tap(index, point)
  local tap = PointerEventData.New()
  tap.position = point
  bodies[index + 1]:OnPointerClick(tap)
end
