-- Chat: the rest of the body is Big5 text. Everyone online gets 1002: the
-- sender's account (length-prefixed UTF-8), then the text in Big5.
local CHAT_MESSAGE, ERROR_REPLY = 1002, 1000

return function(session, body)
    if session.account == "" then
        local refusal = Quarnel.DataBuffer.New()
        refusal:WriteString("請先登入")
        return session:Send(ERROR_REPLY, refusal)
    end
    local text = body:ReadString(body.length)
    local message = Quarnel.DataBuffer.New()
    message:WriteBuffer(session.account)
    message:WriteString(text)
    session:Broadcast(CHAT_MESSAGE, message)
end
