-- Links in rich text: the UIText widget hands a clicked link's value
-- ("kind:value") and the pointer's screen position to TextParse.OnClickUrl,
-- which passes the value to the handler registered for its kind.
TextParse = {handlers = {}}

function TextParse.OnClickUrl(url, position)
  local kind, value = string.match(url, "^(%w+):(.*)$")
  local handler = kind and TextParse.handlers[kind]
  if handler == nil then
    Quarnel.Util.LogWarning("Demo: no handler for the link " .. url)
    return
  end
  Quarnel.Util.Log("Demo: link " .. url)
  handler(value, position)
end
