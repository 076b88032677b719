/*
 * Runs a TCP server for framed messages on one worker thread. Start listens on the caller's
 * thread, then hands the io_context to the worker, where accepting, reading, writing and the
 * handler callbacks take place. Received bytes pass through the accumulator to the handler as
 * bodies, and answers go back through a queue per session. A session ends in Drop, and Stop posts
 * a shutdown to the worker and waits for it.
 */
#include "net/GameServer.h"

#include "net/Frame.h"
#include "net/FrameAccumulator.h"
#include "net/SampleProtocol.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <vector>

namespace quarnel::net {

using asio::ip::tcp;

// The state of one run, from Start to Stop. Its callbacks capture a plain this, which holds
// because Stop joins the worker before destroying the object.
class GameServer::Impl {
public:
    explicit Impl(GameServer& server)
        : server_(server),
          acceptor_(io_),
          acceptRetry_(io_),
          handler_(server.options_.handler ? server.options_.handler : std::make_shared<SampleProtocol>()) {}

    class Session;

    void Listen(const std::string& host, std::uint16_t port);
    void Accept();
    void Admit(tcp::socket socket);
    void RetryAcceptLater(const asio::error_code& error);
    void Shutdown();
    void Remove(const std::shared_ptr<Session>& session);
    void Broadcast(std::span<const std::uint8_t> body);
    const Options& options() const { return server_.options_; }
    GameMessageHandler& handler() { return *handler_; }
    std::size_t clientCount() const { return sessions_.size(); }

    // Declared before the acceptor and the timer, which are built on it and must be destroyed
    // before it.
    asio::io_context io_;

private:
    GameServer& server_;
    tcp::acceptor acceptor_;
    asio::steady_timer acceptRetry_;
    // Zero while accepting works; otherwise the wait before the latest retry.
    std::chrono::milliseconds acceptDelay_{0};
    std::shared_ptr<GameMessageHandler> handler_;
    std::uint64_t lastSessionId_ = 0;
    // Keeps sessions alive while connected. Pending reads and writes hold references of their own.
    std::set<std::shared_ptr<Session>> sessions_;
};

// One connection, with at most one read and one write under way. After closed_ is set, late
// completions and further sends return without effect.
class GameServer::Impl::Session : public GameSession, public std::enable_shared_from_this<Session> {
public:
    Session(Impl& server, tcp::socket socket, std::uint64_t id)
        : server_(server), socket_(std::move(socket)), id_(id), xorKey_(server.options().xorKey) {
        // The client may be gone already, and the error code form keeps that from throwing.
        asio::error_code error;
        tcp::endpoint peer = socket_.remote_endpoint(error);
        peer_ = error ? "a client" : peer.address().to_string() + ":" + std::to_string(peer.port());
    }

    std::uint64_t id() const override { return id_; }
    const std::string& peer() const override { return peer_; }

    void Read() {
        // Holding self keeps buffer_ valid until the read completes, even if Drop has removed the
        // session meanwhile.
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error,
                                                                                    std::size_t count) {
            self->OnRead(error, count);
        });
    }

    void Send(std::span<const std::uint8_t> body) override {
        if (closed_) return;
        sendQueue_.push_back(Frame::Encode(body, xorKey_));
        // Counts whole frames, headers included, and also the one being written, which stays
        // queued until it is done.
        queuedBytes_ += sendQueue_.back().size();
        // A client that does not read would otherwise grow the server by all it is sent.
        const std::size_t limit = server_.options().maxQueuedBytes;
        if (queuedBytes_ > limit) {
            return Drop("does not read: " + std::to_string(queuedBytes_) + " bytes unsent, above the limit of " +
                        std::to_string(limit));
        }
        // A size of 1 means no write was under way. Otherwise OnWritten sends this frame in its
        // turn; two writes at once could mix their bytes on the socket.
        if (sendQueue_.size() == 1) WriteFront();
    }

    void Broadcast(std::span<const std::uint8_t> body) override { server_.Broadcast(body); }
    void Close(const std::string& reason) override { Drop(reason); }

    // The line is written before the socket closes, so whoever sees the
    // connection end can already read why.
    void Drop(const std::string& reason) {
        if (closed_) return;
        // Set before anything else, because OnDisconnect may call Send or Close on this session
        // again.
        closed_ = true;
        // Gives up the set's reference, so the caller must hold another until Drop returns.
        // Removing first also makes the logged count exclude this client.
        server_.Remove(shared_from_this());
        platform::Log::Info("gameserver: " + peer_ + " disconnected: " + reason + " (" +
                            std::to_string(server_.clientCount()) + " online)");
        asio::error_code ignored;
        // Pending operations now complete with an error, and their callbacks find closed_ set.
        socket_.close(ignored);
        Guarded("disconnect", [&] { server_.handler().OnDisconnect(*this); });
    }

    // A handler's fault ends neither the connection nor the server.
    template <class F>
    void Guarded(const char* what, F call) {
        try {
            call();
        } catch (const std::exception& error) {
            platform::Log::Error("gameserver: the handler failed on the " + std::string(what) + " of " + peer_ +
                                 ": " + error.what());
        }
    }

private:
    void OnRead(const asio::error_code& error, std::size_t count) {
        if (closed_) return;
        // The client closing its side also arrives as an error, so this is the usual end of a
        // session.
        if (error) return Drop(error.message());
        accumulator_.Append({buffer_.data(), count}, xorKey_);
        try {
            accumulator_.CutFrames([this](std::span<const std::uint8_t> body) { Answer(body); });
        } catch (const platform::FormatError& bad) {
            // Frames ahead of the bad one in the same data have already reached the handler.
            return Drop(std::string("sent a bad frame: ") + bad.what());
        }
        // Measured after cutting, so complete frames no longer count, only the unfinished rest.
        if (accumulator_.size() > kMaxFrameBytes) return Drop("sent a frame above 1 MiB");
        // The handler may have closed the session while answering.
        if (!closed_) Read();
    }

    void Answer(std::span<const std::uint8_t> body) {
        // One read can carry several frames; once the handler closes the session, the remaining
        // ones are skipped.
        if (closed_) return;
        Guarded("message", [&] { server_.handler().OnMessage(*this, body); });
    }

    void WriteFront() {
        // asio::buffer only refers to the frame's memory, so the frame stays at the front until
        // OnWritten. Adding to the back of a deque does not move it.
        asio::async_write(socket_, asio::buffer(sendQueue_.front()),
                          [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                              self->OnWritten(error);
                          });
    }

    void OnWritten(const asio::error_code& error) {
        if (closed_) return;
        if (error) return Drop(error.message());
        queuedBytes_ -= sendQueue_.front().size();
        sendQueue_.pop_front();
        if (!sendQueue_.empty()) WriteFront();
    }

    Impl& server_;
    tcp::socket socket_;
    std::uint64_t id_;
    std::uint8_t xorKey_;
    std::string peer_;
    std::array<std::uint8_t, 8192> buffer_{};
    FrameAccumulator accumulator_;
    std::deque<std::vector<std::uint8_t>> sendQueue_;
    std::size_t queuedBytes_ = 0;
    bool closed_ = false;
};

void GameServer::Impl::Listen(const std::string& host, std::uint16_t port) {
    asio::error_code error;
    asio::ip::address address = asio::ip::make_address(host, error);
    if (error) throw platform::NetError("gameserver: \"" + host + "\" is not an IP address");
    tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), error);
    // Lets a restarted server bind while connections of the previous run still linger. Each step
    // runs only if the ones before it succeeded, so the first error is the one reported.
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw platform::NetError("gameserver: cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                        error.message());
    // Read back because port 0 lets the system choose a free one.
    server_.port_ = acceptor_.local_endpoint().port();
}

void GameServer::Impl::Accept() {
    acceptor_.async_accept([this](const asio::error_code& error, tcp::socket socket) {
        // Closing the acceptor aborts the wait. The is_open check also covers a completion that
        // was already queued at that moment.
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (error) return RetryAcceptLater(error);
        if (acceptDelay_.count() > 0) {
            acceptDelay_ = {};
            platform::Log::Info("gameserver: accepting connections again");
        }
        Admit(std::move(socket));
        // Each accept takes one connection, so the next must be requested here.
        Accept();
    });
}

void GameServer::Impl::Admit(tcp::socket socket) {
    auto session = std::make_shared<Session>(*this, std::move(socket), ++lastSessionId_);
    sessions_.insert(session);
    server_.clients_ = sessions_.size();
    platform::Log::Info("gameserver: " + session->peer() + " connected (" + std::to_string(sessions_.size()) +
                        " online)");
    // Runs before the first read, so OnConnect precedes any message. If it closes the session, the
    // read below fails and OnRead returns at once.
    session->Guarded("connect", [&] { handler_->OnConnect(*session); });
    session->Read();
}

// The connection stays pending while descriptors are short, so an immediate
// retry would fail at once, again and again, on a full core.
void GameServer::Impl::RetryAcceptLater(const asio::error_code& error) {
    // The first failure waits kFirstAcceptRetry, and each further one doubles the wait up to
    // kLastAcceptRetry. A successful accept resets it.
    acceptDelay_ = acceptDelay_.count() == 0 ? kFirstAcceptRetry : std::min(acceptDelay_ * 2, kLastAcceptRetry);
    platform::Log::Warning("gameserver: cannot accept a connection: " + error.message() + "; trying again in " +
                           std::to_string(acceptDelay_.count()) + " ms");
    acceptRetry_.expires_after(acceptDelay_);
    acceptRetry_.async_wait([this](const asio::error_code& cancelled) {
        if (!cancelled) Accept();
    });
}

// Runs on the worker. With the acceptor, the timer and the sockets closed, the io_context runs out
// of work and run() returns.
void GameServer::Impl::Shutdown() {
    asio::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    // A copy, because Drop erases from sessions_ during the loop.
    auto sessions = sessions_;
    for (const auto& session : sessions) session->Drop("server stopped");
}

void GameServer::Impl::Remove(const std::shared_ptr<Session>& session) {
    sessions_.erase(session);
    server_.clients_ = sessions_.size();
}

void GameServer::Impl::Broadcast(std::span<const std::uint8_t> body) {
    // Send can drop a client over its queue limit, which would erase from the set being walked.
    auto sessions = sessions_;
    for (const auto& session : sessions) session->Send(body);
}

GameServer::GameServer(Options options) : options_(std::move(options)) {}

GameServer::~GameServer() { Stop(); }

// Listen may throw before impl_ is set, so after a failed start the server counts as not started
// and can be started again.
void GameServer::Start() {
    if (impl_) throw platform::StateError("gameserver: already started");
    auto impl = std::make_unique<Impl>(*this);
    impl->Listen(options_.host, options_.port);
    // Must come before run(), which returns at once when there is no work.
    impl->Accept();
    impl_ = std::move(impl);
    worker_ = std::thread([impl = impl_.get()] { impl->io_.run(); });
}

// Does nothing when not started, so the destructor can follow an explicit Stop. Must not be called
// from a handler, since the worker cannot join itself.
void GameServer::Stop() {
    if (!impl_) return;
    // Posted so that the sessions are touched on the worker alone.
    asio::post(impl_->io_, [impl = impl_.get()] { impl->Shutdown(); });
    worker_.join();
    impl_.reset();
}

std::string GameServer::Greeting(const std::string& name) { return "歡迎，" + name + "！"; }

}  // namespace quarnel::net
