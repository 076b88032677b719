#pragma once

#include "net/GameSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace quarnel::net {

// A sample game server for development and tests: it speaks the game's frame
// format with the same scramble key, on one worker thread, for any number of
// clients. A GameMessageHandler given in the options answers the messages;
// without one, the built-in SampleProtocol does. Its bodies start with a
// uint16 message id (little-endian):
//   1 Login: the rest is a player name in Big5; answered to the sender with
//     id 1001 and the Big5 greeting "歡迎，<name>！".
//   2 Chat: the rest is Big5 text; sent to every connected client with id 1002.
//   Anything else is echoed back unchanged.
// Connects and disconnects are logged, and so is a handler's exception (the
// connection goes on). A client that sends a frame length below the header
// size or a frame above 1 MiB is dropped, and so is one whose unsent frames
// pass maxQueuedBytes (it does not read); the rest go on.
// When accepting fails (out of descriptors), the server logs it and tries
// again after a pause that doubles up to one second.
class GameServer {
public:
    static constexpr std::uint16_t kLogin = 1;
    static constexpr std::uint16_t kChat = 2;
    static constexpr std::uint16_t kLoginReply = 1001;
    static constexpr std::uint16_t kChatMessage = 1002;
    static constexpr std::size_t kMaxFrameBytes = 1 << 20;
    static constexpr std::size_t kMaxQueuedBytes = 8 << 20;
    static constexpr std::chrono::milliseconds kFirstAcceptRetry{10};
    static constexpr std::chrono::milliseconds kLastAcceptRetry{1000};

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;  // 0: chosen by the system
        std::uint8_t xorKey = 0;
        // Unsent bytes one client may hold in the server before it is dropped.
        std::size_t maxQueuedBytes = kMaxQueuedBytes;
        // Called on the server's thread only; null: the SampleProtocol.
        std::shared_ptr<GameMessageHandler> handler = nullptr;
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and listens, then serves on the worker. Throws NetError.
    void Start();
    // Closes every session and the listener and joins the worker.
    void Stop();

    std::uint16_t port() const { return port_; }
    std::size_t clientCount() const { return clients_.load(); }

    // The demo protocol's answer text for a login name.
    static std::string Greeting(const std::string& name);

private:
    class Impl;
    Options options_;
    std::unique_ptr<Impl> impl_;
    std::thread worker_;
    std::uint16_t port_ = 0;
    std::atomic<std::size_t> clients_{0};
};

}  // namespace quarnel::net
