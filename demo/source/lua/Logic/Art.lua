-- The demo's pictures (the "demo_art" archive): loaded once, each handed to
-- every widget waiting for it.
Art = {}

local loaded = {}
local waiting = {}

-- Calls use(texture) with the picture, now when it is loaded, else once it is.
function Art.Use(name, use)
  if loaded[name] ~= nil then
    use(loaded[name])
    return
  end
  if waiting[name] ~= nil then
    table.insert(waiting[name], use)
    return
  end
  waiting[name] = {use}
  NeritResourceManager.Load(name, "DemoArt", function(_, texture)
    if texture == nil then
      Quarnel.Util.LogError("Demo: no picture " .. name)
      return
    end
    loaded[name] = texture
    local users = waiting[name]
    waiting[name] = nil
    for _, user in ipairs(users) do user(texture) end
  end)
end

-- Shows the picture on a raw image, optionally a part of it.
function Art.Show(rawImage, name, uvRect)
  Art.Use(name, function(texture)
    rawImage.texture = texture
    if uvRect ~= nil then rawImage.uvRect = uvRect end
  end)
end
