#include "devserver/ConnectionDeadlines.h"

#include "platform/core/Log.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace quarnel::devserver {
namespace {

std::string PeerOf(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "a client";
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

// Ends the worker's blocking read at once; the connection is timed no more.
void ConnectionDeadlines::Timed::CutOff() {
    ::shutdown(socket, SHUT_RDWR);
    deadline.reset();
}

ConnectionDeadlines::ConnectionDeadlines(Clock::duration headerTime, Clock::duration idleTime)
    : headerTime_(headerTime), idleTime_(idleTime), thread_([this] { Run(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int ConnectionDeadlines::ConnectionSlot() {
    static const int slot = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &ConnectionDeadlines::OnFree);
    return slot;
}

int ConnectionDeadlines::ContextSlot() {
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

void ConnectionDeadlines::Attach(SSL_CTX* context) {
    SSL_CTX_set_ex_data(context, ContextSlot(), this);
    SSL_CTX_set_info_callback(context, &ConnectionDeadlines::OnInfo);
}

// The first sign of a connection on its worker: the handshake starts before
// a byte is read.
void ConnectionDeadlines::OnInfo(const SSL* connection, int where, int) {
    if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
    auto* owner = static_cast<ConnectionDeadlines*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(connection), ContextSlot()));
    // The callback only gets a const view of a connection that is not const.
    if (owner) owner->Watch(const_cast<SSL*>(connection));
}

// Runs for every connection freed in the process; ours carry their owner.
// The server frees a connection before it closes the socket, so a socket
// still timed is never one that was closed and reused.
void ConnectionDeadlines::OnFree(void* connection, void* owner, CRYPTO_EX_DATA*, int, long, void*) {
    if (owner) static_cast<ConnectionDeadlines*>(owner)->Forget(static_cast<const SSL*>(connection));
}

void ConnectionDeadlines::Watch(SSL* connection) {
    std::lock_guard lock(mutex_);
    // A renegotiation starts a handshake too; it buys no extra time.
    if (timed_.contains(connection)) return;
    SSL_set_ex_data(connection, ConnectionSlot(), this);
    Timed timed{SSL_get_fd(connection), Clock::now() + headerTime_};
    if (closing_) timed.CutOff();
    timed_.emplace(connection, timed);
    changed_.notify_one();
}

void ConnectionDeadlines::Forget(const SSL* connection) {
    std::lock_guard lock(mutex_);
    timed_.erase(connection);
}

void ConnectionDeadlines::HeadComplete(const SSL* connection) { SetDeadline(connection, std::nullopt); }

void ConnectionDeadlines::AnswerSent(const SSL* connection) {
    SetDeadline(connection, Clock::now() + idleTime_ + headerTime_);
}

void ConnectionDeadlines::SetDeadline(const SSL* connection, std::optional<Clock::time_point> deadline) {
    std::lock_guard lock(mutex_);
    auto it = timed_.find(connection);
    if (it == timed_.end() || closing_) return;
    it->second.deadline = deadline;
    changed_.notify_one();
}

void ConnectionDeadlines::CloseAll() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto& [connection, timed] : timed_) timed.CutOff();
}

void ConnectionDeadlines::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (auto next = CutOffLate(Clock::now())) {
            changed_.wait_until(lock, *next);
        } else {
            changed_.wait(lock);
        }
    }
}

std::optional<ConnectionDeadlines::Clock::time_point> ConnectionDeadlines::CutOffLate(Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (auto& [connection, timed] : timed_) {
        if (!timed.deadline) continue;
        if (*timed.deadline > now) {
            if (!next || *timed.deadline < *next) next = timed.deadline;
            continue;
        }
        platform::Log::Warning("devserver: closing " + PeerOf(timed.socket) +
                               ": no complete request head in time");
        timed.CutOff();
    }
    return next;
}

}  // namespace quarnel::devserver
