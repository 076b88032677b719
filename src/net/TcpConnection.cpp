/*
 * Runs one TCP connection on an asio worker thread while the caller polls for data without
 * blocking. An open moves from Resolving through Connecting to Connected, and any failure or close
 * leads back to Closed. mutex_ guards the state, socket and send queue, which callers and the
 * worker's completions share. Each completion carries the attempt number it started with, and
 * CloseLocked raises that number, so late completions of an earlier connection do nothing.
 */
#include "net/TcpConnection.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <asio/error.hpp>

namespace quarnel::net {

TcpConnection::TcpConnection(std::chrono::milliseconds connectTimeout, Listener listener)
    : connectTimeout_(connectTimeout),
      listener_(std::move(listener)),
      work_(asio::make_work_guard(io_)),
      resolver_(io_),
      connectTimer_(io_),
      worker_([this] { io_.run(); }) {}

TcpConnection::~TcpConnection() {
    {
        // The lock is released before the join: a completion on the worker may be waiting for it,
        // and joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        CloseLocked();
    }
    work_.reset();
    io_.stop();
    worker_.join();
}

void TcpConnection::Open(const std::string& host, std::uint16_t port) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    state_ = State::Resolving;
    resolver_.async_resolve(host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
                            [this, attempt = attempt_](const asio::error_code& error, const auto& results) {
                                OnResolved(attempt, error, results);
                            });
}

void TcpConnection::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

bool TcpConnection::connected() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Connected;
}

std::size_t TcpConnection::available() const {
    std::lock_guard lock(mutex_);
    if (state_ != State::Connected) return 0;
    asio::error_code error;
    std::size_t count = socket_->available(error);
    return error ? 0 : count;
}

std::size_t TcpConnection::Receive(std::span<std::uint8_t> buffer) {
    std::lock_guard lock(mutex_);
    if (state_ != State::Connected) throw platform::NetError(kClosedMessage);
    asio::error_code error;
    std::size_t count = socket_->read_some(asio::buffer(buffer.data(), buffer.size()), error);
    // On a non-blocking socket this only means that no data has come yet. A close by the peer is a
    // real error (end of file) and throws below.
    if (error == asio::error::would_block || error == asio::error::try_again) return 0;
    if (error) throw platform::NetError(error.message());
    return count;
}

bool TcpConnection::Send(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (state_ != State::Connected) return false;
    sendQueue_.push_back(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
    // With a write already under way, the frame just waits; OnSent starts it in turn. This keeps
    // one write active at a time and the frames in order.
    if (!sending_) SendNextLocked();
    return true;
}

void TcpConnection::OnResolved(std::uint64_t attempt, const asio::error_code& error,
                               const asio::ip::tcp::resolver::results_type& results) {
    std::lock_guard lock(mutex_);
    // The open may have been closed or replaced while the lookup ran; its result must not touch
    // the newer state.
    if (attempt != attempt_ || state_ != State::Resolving) return;
    if (error || results.empty()) {
        std::string message = error ? error.message() : "the name resolves to no address";
        CloseLocked();
        listener_.openFailed(message);
        return;
    }
    // Only the first resolved address is tried.
    asio::ip::tcp::endpoint endpoint = results.begin()->endpoint();
    asio::error_code openError;
    socket_.emplace(io_);
    socket_->open(endpoint.protocol(), openError);
    // Non-blocking, so the main thread's poll never waits.
    if (!openError) socket_->non_blocking(true, openError);
    if (openError) {
        CloseLocked();
        listener_.openFailed(openError.message());
        return;
    }
    state_ = State::Connecting;
    socket_->async_connect(endpoint, [this, attempt](const asio::error_code& e) { OnConnected(attempt, e); });
    connectTimer_.expires_after(connectTimeout_);
    // The connect and the timer race; whichever completion takes the lock first settles the
    // attempt.
    connectTimer_.async_wait([this, attempt](const asio::error_code& e) { OnTimedOut(attempt, e); });
}

void TcpConnection::OnConnected(std::uint64_t attempt, const asio::error_code& error) {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_ || state_ != State::Connecting) return;
    // Cancelling cannot recall a timer completion that is already queued; the state check in
    // OnTimedOut stops that one.
    connectTimer_.cancel();
    if (error) {
        FailConnect(error.message());
        return;
    }
    // The event goes out before the state turns connected, so no message
    // read by the main thread can overtake it.
    listener_.connected();
    state_ = State::Connected;
}

void TcpConnection::OnTimedOut(std::uint64_t attempt, const asio::error_code& error) {
    std::lock_guard lock(mutex_);
    // A cancelled timer also completes, with an error set, and must not count as a timeout.
    if (error || attempt != attempt_ || state_ != State::Connecting) return;
    FailConnect(asio::error_code(asio::error::timed_out).message());
}

// Needs mutex_ held. Closing first raises attempt_, so the losing completion of the race cannot
// report a second failure.
void TcpConnection::FailConnect(const std::string& message) {
    CloseLocked();
    listener_.connectFailed(message);
}

// Needs mutex_ held, and may run when already closed. Cancelled operations still complete later:
// if attempt_ goes from 4 to 5 here, a completion carrying 4 is ignored.
void TcpConnection::CloseLocked() {
    ++attempt_;
    state_ = State::Closed;
    resolver_.cancel();
    connectTimer_.cancel();
    if (socket_) {
        asio::error_code ignored;
        socket_->close(ignored);
        socket_.reset();
    }
    sendQueue_.clear();
    sentOfFront_ = 0;
    sending_ = false;
}

// Needs mutex_ held and a live socket. sending_ stays true until the queue runs empty, which tells
// Send not to start a second write.
void TcpConnection::SendNextLocked() {
    sending_ = !sendQueue_.empty();
    if (!sending_) return;
    std::shared_ptr<std::vector<std::uint8_t>> bytes = sendQueue_.front();
    socket_->async_write_some(asio::buffer(bytes->data() + sentOfFront_, bytes->size() - sentOfFront_),
                              [this, attempt = attempt_, bytes](const asio::error_code& error, std::size_t count) {
                                  OnSent(attempt, error, count);
                              });
}

void TcpConnection::OnSent(std::uint64_t attempt, const asio::error_code& error, std::size_t count) {
    std::lock_guard lock(mutex_);
    // Also protects front() below, since a close in between has emptied the queue.
    if (attempt != attempt_) return;
    sentOfFront_ += count;
    if (error) platform::Log::Error("OnWrite--->>>" + error.message());
    // A write may take only part of a frame. If 60 of 100 bytes went out, sentOfFront_ is 60, the
    // frame stays in front and the next write offers the other 40.
    if (error || sentOfFront_ == sendQueue_.front()->size()) {
        sendQueue_.pop_front();
        sentOfFront_ = 0;
    }
    SendNextLocked();
}

}  // namespace quarnel::net
