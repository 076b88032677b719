#pragma once

#include "net/GameSession.h"

namespace quarnel::net {

// The game server's built-in answers (see GameServer): login greeting, chat
// to everyone, echo of anything else.
class SampleProtocol : public GameMessageHandler {
public:
    void OnMessage(GameSession& session, std::span<const std::uint8_t> body) override;
};

}  // namespace quarnel::net
