#pragma once

#include "net/FixedReachability.h"
#include "net/Frame.h"
#include "net/NetworkEventQueue.h"
#include "net/NetworkScripts.h"
#include "net/Protocal.h"
#include "net/SocketClient.h"

#include "platform/engine/Engine.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quarnel::net::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr std::uint8_t kKey = 0x5A;

inline Bytes Plain(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

inline Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

inline Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Polls until `done` holds or five seconds pass.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Steps the engine until `done` holds or five seconds pass.
inline bool StepUntil(platform::Engine& engine, const std::function<bool()>& done) {
    return WaitFor([&] {
        engine.Step(0.016f);
        return done();
    });
}

// The server side of one raw loopback connection, driven by the test thread.
class RawPeer {
public:
    explicit RawPeer(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    void Write(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    // Frames and scrambles like the game server does.
    void WriteFrame(const Bytes& body) { Write(Frame::Encode(body, kKey)); }

    // Exactly `count` bytes, or fewer when the client closes or five seconds pass.
    Bytes Read(std::size_t count) {
        Bytes bytes(count);
        std::size_t got = 0;
        WaitFor([&] {
            asio::error_code error;
            got += socket_.read_some(asio::buffer(bytes.data() + got, count - got), error);
            return got == count || (error && error != asio::error::would_block);
        });
        bytes.resize(got);
        return bytes;
    }

    // True once the client has closed its end.
    bool ClosedByClient() {
        return WaitFor([&] {
            std::uint8_t byte;
            asio::error_code error;
            socket_.read_some(asio::buffer(&byte, 1), error);
            return error && error != asio::error::would_block;
        });
    }

    std::size_t Available() { return socket_.available(); }
    void Close() { socket_.close(); }

private:
    asio::ip::tcp::socket socket_;
};

// A loopback listener on a port chosen by the system.
class RawServer {
public:
    RawServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) { acceptor_.non_blocking(true); }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    // The next connection, made non-blocking; fails the test after five seconds.
    RawPeer Accept() {
        asio::ip::tcp::socket socket(io_);
        bool accepted = WaitFor([&] {
            asio::error_code error;
            acceptor_.accept(socket, error);
            return !error;
        });
        EXPECT_TRUE(accepted) << "no client connected";
        if (accepted) socket.non_blocking(true);
        return RawPeer(std::move(socket));
    }

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
};

// A loopback port with nothing listening on it.
inline std::uint16_t ClosedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// Stands in for the script host's Network table.
class RecordingScripts : public NetworkScripts {
public:
    struct Delivery {
        int code;
        std::optional<Bytes> data;
        std::thread::id thread;
    };

    bool ready = true;
    std::vector<Delivery> deliveries;
    std::vector<std::string> calls;
    std::function<void(int code)> onSocket;

    void Call(std::string_view function) override { calls.emplace_back(function); }
    bool HasOnSocket() override { return ready; }
    void OnSocket(int code, std::optional<std::span<const std::uint8_t>> data) override {
        std::optional<Bytes> copy;
        if (data) copy = Bytes(data->begin(), data->end());
        deliveries.push_back({code, copy, std::this_thread::get_id()});
        if (onSocket) onSocket(code);
    }

    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& d : deliveries) codes.push_back(d.code);
        return codes;
    }
    bool Got(int code) const {
        for (const auto& d : deliveries) {
            if (d.code == code) return true;
        }
        return false;
    }
};

// One game client with its own event queue, polled by the test.
class PolledClient {
public:
    PolledClient() : socket_(SocketSettings{kKey, 2000ms}, std::make_shared<FixedReachability>(), queue_) {
        socket_.OnRegister();
    }

    bool Connect(std::uint16_t port) {
        socket_.ConnectServer("127.0.0.1", port);
        return WaitFor([&] { return socket_.connected(); }) && Next().code == Protocal::Connect;
    }

    void Send(const Bytes& body) { socket_.WriteMessage(body); }

    // The next event, polling the socket as the frame loop would.
    NetworkEvent Next() {
        NetworkEvent event{0, {}};
        WaitFor([&] {
            if (pending_.empty()) {
                socket_.OnRead();
                queue_.MoveAllTo(pending_);
            }
            if (pending_.empty()) return false;
            event = std::move(pending_.front());
            pending_.pop_front();
            return true;
        });
        return event;
    }

private:
    NetworkEventQueue queue_;
    SocketClient socket_;
    std::deque<NetworkEvent> pending_;
};

// Everything queued in `queue`, in order.
inline std::vector<NetworkEvent> Drain(NetworkEventQueue& queue) {
    std::deque<NetworkEvent> events;
    queue.MoveAllTo(events);
    return {events.begin(), events.end()};
}

}  // namespace quarnel::net::testing
