#pragma once

#include "net/FrameAccumulator.h"
#include "net/NetworkEventQueue.h"
#include "net/Reachability.h"
#include "net/SocketSettings.h"
#include "net/TcpConnection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnel::net {

enum class DisType { Exception = 0, Disconnect = 1 };

// The game's one TCP connection: frames and scrambles outgoing bodies, polls
// and cuts incoming frames, and reports everything as events on a queue.
// Every member runs on the main thread; only the connect and send
// completions run on the connection's worker, and they touch nothing here
// but the event queue and the log.
class SocketClient {
public:
    static constexpr std::int32_t MAX_READ = 8192;

    SocketClient(SocketSettings settings, std::shared_ptr<const Reachability> reachability,
                 NetworkEventQueue& events = NetworkEventQueue::Process());

    bool connected() const;
    bool canread() const;

    // Creates the receive accumulator; runs before anything else.
    void OnRegister();
    // Close(), then drops the accumulator.
    void OnRemove();

    // Closes, then (when the device is reachable) starts resolving and
    // connecting. Ends in event Connect, or Exception when the attempt fails
    // or times out; a name that does not resolve is only logged.
    void ConnectServer(const std::string& host, std::int32_t port);
    // Frames, scrambles and sends one body; an empty body sends nothing.
    void WriteMessage(std::span<const std::uint8_t> message);
    // One receive of at most MAX_READ bytes, cut into Message events. A
    // failed read, a closed peer or a bad frame closes with event Exception.
    void OnRead();
    void Close();

    // Unscrambles and appends `length` bytes and posts a Message event for
    // every complete frame. Throws FormatError for a frame length below the
    // header size.
    void OnReceive(const std::uint8_t* bytes, std::size_t length);
    void OnDisconnected(DisType kind, const std::string& message);

    void SetReachability(std::shared_ptr<const Reachability> reachability);

private:
    FrameAccumulator& Accumulator();

    SocketSettings settings_;
    std::shared_ptr<const Reachability> reachability_;
    NetworkEventQueue& events_;
    std::optional<FrameAccumulator> memoryStream_;
    std::array<std::uint8_t, MAX_READ> byteBuffer_{};
    std::vector<NetworkEvent> received_;
    TcpConnection client_;
};

}  // namespace quarnel::net
