-- The menu's news: the data pack's stories (Data/news.json) in rich text:
-- sizes, colours, an inline icon from the atlas "Icons", and links that
-- TextParse.OnClickUrl receives.
local cjson = require "cjson"

MenuNews = {}

local STORIES = 3
-- The spacing of the search for a link, in screen pixels.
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

