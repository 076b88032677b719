#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/executor_work_guard.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::net {

// One TCP connection at a time, with its own Asio worker thread for name
// lookup, connect, connect time-out and sends. The main thread receives by
// polling. Every use of the socket, from either thread, happens under one
// lock; a new Open or a Close makes every completion of the old attempt a
// no-op, so a late completion can never act on a newer connection.
class TcpConnection {
public:
    // Called on the worker thread, under the connection's lock: keep them short
    // and never call back into the connection.
    struct Listener {
        std::function<void()> connected;
        // A connect attempt that failed (refused, unreachable, timed out); the
        // socket is already closed.
        std::function<void(const std::string& message)> connectFailed;
        // A name that did not resolve, or a socket that could not be made.
        std::function<void(const std::string& message)> openFailed;
    };

    // The error text of a receive on a connection that is already closed.
    static constexpr const char* kClosedMessage = "The object was used after being disposed.";

    TcpConnection(std::chrono::milliseconds connectTimeout, Listener listener);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Closes any current connection, then resolves `host` and connects to its
    // first address, both on the worker thread.
    void Open(const std::string& host, std::uint16_t port);
    void Close();

    bool connected() const;
    std::size_t available() const;
    // One non-blocking receive: 0 when nothing is waiting. Throws NetError
    // when the receive fails or the peer has closed the connection.
    std::size_t Receive(std::span<std::uint8_t> buffer);
    // Queues bytes for sending in order; false when not connected. A failed
    // send is logged ("OnWrite--->>>" + reason) and the frame dropped.
    bool Send(std::vector<std::uint8_t> bytes);

private:
    enum class State { Closed, Resolving, Connecting, Connected };

    void OnResolved(std::uint64_t attempt, const asio::error_code& error,
                    const asio::ip::tcp::resolver::results_type& results);
    void OnConnected(std::uint64_t attempt, const asio::error_code& error);
    void OnTimedOut(std::uint64_t attempt, const asio::error_code& error);
    void FailConnect(const std::string& message);
    void CloseLocked();
    void SendNextLocked();
    void OnSent(std::uint64_t attempt, const asio::error_code& error, std::size_t count);

    const std::chrono::milliseconds connectTimeout_;
    const Listener listener_;

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    mutable std::mutex mutex_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer connectTimer_;
    std::optional<asio::ip::tcp::socket> socket_;
    State state_ = State::Closed;
    std::uint64_t attempt_ = 0;
    std::deque<std::shared_ptr<std::vector<std::uint8_t>>> sendQueue_;
    std::size_t sentOfFront_ = 0;
    bool sending_ = false;
    std::thread worker_;
};

}  // namespace quarnel::net
