/*
 * Answers one frame body at a time, choosing by the leading message id between a greeting to the
 * sender, a broadcast and an echo. It keeps no state between messages.
 */
#include "net/SampleProtocol.h"

#include "net/DataBuffer.h"
#include "net/GameServer.h"

namespace quarnel::net {

void SampleProtocol::OnMessage(GameSession& session, std::span<const std::uint8_t> body) {
    DataBuffer request(body);
    // A body under two bytes has no id; 0 matches neither branch below, so it is echoed.
    const std::uint16_t id = body.size() >= 2 ? request.ReadUInt16() : 0;
    if (id == GameServer::kLogin) {
        const std::string name = request.ReadString(static_cast<std::int32_t>(request.length()));
        DataBuffer reply;
        reply.WriteUInt16(GameServer::kLoginReply);
        reply.WriteString(GameServer::Greeting(name));
        session.Send(reply.ToBytes());
    } else if (id == GameServer::kChat) {
        // The body is read-only, so a copy gets the new id: 1002 is 0x03EA, stored low byte first
        // as EA 03. The text after it goes out without being decoded.
        std::vector<std::uint8_t> message(body.begin(), body.end());
        message[0] = static_cast<std::uint8_t>(GameServer::kChatMessage & 0xFF);
        message[1] = static_cast<std::uint8_t>(GameServer::kChatMessage >> 8);
        session.Broadcast(message);
    } else {
        session.Send(body);
    }
}

}  // namespace quarnel::net
