-- Chat: the rest of the body is Big5 text. Everyone logged in gets 1002: the
-- sender's account (length-prefixed UTF-8), then the text in Big5. A player
-- who logs in later first gets the recent lines, so no one misses what was
-- said just before they arrived; clients not logged in get nothing.
local CHAT_MESSAGE, ERROR_REPLY = 1002, 1000
local RECENT_LINES = 20

-- Shared with the login handler (all handlers run in one Lua state).
ChatRoom = {members = {}, recent = {}}

local function message_of(line)
    local message = Quarnel.DataBuffer.New()
    message:WriteBuffer(line.account)
    message:WriteString(line.text)
    return message
end

-- Called by the login handler once `session` is admitted.
function ChatRoom.Join(session)
    ChatRoom.members[session.id] = session
    for _, line in ipairs(ChatRoom.recent) do session:Send(CHAT_MESSAGE, message_of(line)) end
end

local function say(line)
    table.insert(ChatRoom.recent, line)
    if #ChatRoom.recent > RECENT_LINES then table.remove(ChatRoom.recent, 1) end
    local listeners = 0
    for id, member in pairs(ChatRoom.members) do
        if member.connected then
            member:Send(CHAT_MESSAGE, message_of(line))
            listeners = listeners + 1
        else
            ChatRoom.members[id] = nil
        end
    end
    return listeners
end

return function(session, body)
    if session.account == "" then
        local refusal = Quarnel.DataBuffer.New()
        refusal:WriteString("請先登入")
        return session:Send(ERROR_REPLY, refusal)
    end
    local listeners = say({account = session.account, text = body:ReadString(body.length)})
    Quarnel.Server.Log("chat line from " .. session.account .. " sent to " .. listeners .. " players")
end
