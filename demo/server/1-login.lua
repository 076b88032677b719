-- Login: two length-prefixed UTF-8 texts, the account and the password.
-- Answer 1001: a status byte (0 admitted, 1 refused), then a Big5 text.
-- An admitted player joins the chat room (2-chat.lua).
local LOGIN_REPLY = 1001
local ADMITTED, REFUSED = 0, 1

local accounts = {}
for line in Quarnel.Server.ReadText("accounts.txt"):gmatch("[^\n]+") do
    local name, stored = line:match("^(%S+)%s+(%S+)%s*$")
    if name and not name:find("^#") then accounts[name] = stored end
end

local function reply(session, status, text)
    local body = Quarnel.DataBuffer.New()
    body:WriteByte(status)
    body:WriteString(text)
    session:Send(LOGIN_REPLY, body)
end

return function(session, body)
    local account = body:ReadBuffer()
    local password = body:ReadBuffer()
    local stored = accounts[account]
    if stored and Quarnel.Server.PasswordMatches(password, stored) then
        session.account = account
        Quarnel.Server.Log(session.peer .. " logged in as " .. account)
        reply(session, ADMITTED, "歡迎，" .. account .. "！")
        ChatRoom.Join(session)
    else
        Quarnel.Server.LogWarning(session.peer .. " was refused as " .. account)
        reply(session, REFUSED, "帳號或密碼錯誤")
    end
end
