#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quarnel::net {

// One connected client as a message handler sees it: valid from OnConnect to
// OnDisconnect, and used only on the server's thread.
class GameSession {
public:
    virtual ~GameSession() = default;

    // Unique for the server's lifetime, counting from 1.
    virtual std::uint64_t id() const = 0;
    // "address:port", for log lines.
    virtual const std::string& peer() const = 0;
    // Frames and queues one body for this client.
    virtual void Send(std::span<const std::uint8_t> body) = 0;
    // Sends one body to every connected client, this one included.
    virtual void Broadcast(std::span<const std::uint8_t> body) = 0;
    // Drops the connection; OnDisconnect follows at once.
    virtual void Close(const std::string& reason) = 0;
};

// What the game server does with its clients' messages. All calls come from
// the server's one thread, in order, so a handler needs no locks.
class GameMessageHandler {
public:
    virtual ~GameMessageHandler() = default;

    virtual void OnConnect(GameSession&) {}
    // One frame's body. An exception is logged and the connection goes on.
    virtual void OnMessage(GameSession& session, std::span<const std::uint8_t> body) = 0;
    virtual void OnDisconnect(GameSession&) {}
};

}  // namespace quarnel::net
