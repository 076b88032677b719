-- The texts of the panels' "@number@" placeholders: the data pack's
-- Data/strings.txt, one "number=text" line each, read on first use.
local texts = nil

function string.Get(number)
  if texts == nil then
    texts = {}
    for n, text in string.gmatch(NeritResourceManager.ReadText("Data/strings.txt"), "(%d+)=([^\r\n]*)") do
      texts[tonumber(n)] = text
    end
  end
  return texts[number]
end
