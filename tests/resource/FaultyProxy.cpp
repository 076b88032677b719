/*
 * Passes bytes between each accepted client and the loopback server, and spoils a share of the
 * connections after a set number of server bytes. The accept thread draws the fault and the cut
 * point, then hands the connection to a relay thread of its own. Relay threads raise a done flag
 * when they end, and the accept thread joins and erases them on later connections. The mutex
 * guards the relay list and the fault counts. Closing the write end of the stop pipe wakes all
 * threads at shutdown.
 */
#include "resource/FaultyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quarnel::testing {
namespace {

// Spoiled connections are cut somewhere in their first answers.
constexpr std::size_t kLatestCut = 48 * 1024;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into an
// error return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes += sent;
        count -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

FaultyProxy::FaultyProxy(std::uint16_t serverPort, unsigned seed) : serverPort_(serverPort), random_(seed) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("faulty proxy: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// No byte is written to the pipe: the hang-up on its read end stays visible to every poll. The
// acceptor is joined first because it alone adds and erases relays, so the list can then be walked
// without the lock.
FaultyProxy::~FaultyProxy() {
    ::close(stopPipe_[1]);
    acceptor_.join();
    for (auto& relay : relays_) relay.thread.join();
    ::close(stopPipe_[0]);
    ::close(listener_);
}

std::string FaultyProxy::baseAddress() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

std::map<FaultyProxy::Fault, int> FaultyProxy::injected() const {
    std::lock_guard lock(mutex_);
    return injected_;
}

void FaultyProxy::AcceptLoop() {
    for (;;) {
        std::array<pollfd, 2> waits{{{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 || waits[1].revents != 0) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Fault fault = Fault::None;
        // At 30 percent, draws 0 to 29 spoil the connection; 1 plus 0, 1 or 2 then gives Reset,
        // Truncate or Stall.
        if (static_cast<int>(random_() % 100) < faultPercent_) fault = static_cast<Fault>(1 + random_() % 3);
        const std::size_t cutAfter = 1 + random_() % kLatestCut;
        // Must come before the lock below, since it takes the same non-recursive mutex.
        ReapFinishedRelays();
        std::lock_guard lock(mutex_);
        if (fault != Fault::None) ++injected_[fault];
        // A list keeps its elements in place, so the thread's reference to done survives later
        // insertions and erasures.
        Relay& relay = relays_.emplace_back();
        relay.thread = std::thread([this, client, fault, cutAfter, &relay] { Serve(client, fault, cutAfter, relay.done); });
    }
}

void FaultyProxy::ReapFinishedRelays() {
    std::lock_guard lock(mutex_);
    for (auto it = relays_.begin(); it != relays_.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = relays_.erase(it);
    }
}

void FaultyProxy::Serve(int client, Fault fault, std::size_t cutAfter, std::atomic<bool>& done) const {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(serverPort_);
    bool open = server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    bool stalled = false;
    std::size_t relayed = 0;
    std::array<std::uint8_t, 16 * 1024> buffer{};
    while (open) {
        // poll ignores a negative descriptor. During a stall the server is no longer read, while
        // the client's bytes are still taken and dropped.
        std::array<pollfd, 3> waits{{{client, POLLIN, 0}, {stalled ? -1 : server, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 || waits[2].revents != 0) break;
        if (waits[0].revents != 0) {
            const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
            open = got > 0 && (stalled || SendAll(server, buffer.data(), static_cast<std::size_t>(got)));
        }
        if (open && waits[1].revents != 0) {
            // Reading no more than what is left puts the cut on the exact byte: with cutAfter
            // 20000, a full read of 16384 is followed by at most 3616.
            const std::size_t room = fault == Fault::None ? buffer.size() : std::min(buffer.size(), cutAfter - relayed);
            const ssize_t got = ::recv(server, buffer.data(), room, 0);
            open = got > 0 && SendAll(client, buffer.data(), static_cast<std::size_t>(got));
            relayed += got > 0 ? static_cast<std::size_t>(got) : 0;
            if (open && fault != Fault::None && relayed >= cutAfter) {
                if (fault == Fault::Reset) {
                    // Lingering for zero seconds makes close send a reset instead of an orderly
                    // end.
                    const linger abort{1, 0};
                    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                }
                stalled = fault == Fault::Stall;
                open = stalled;
            }
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
    // Has to stay last: once it is set, the accept thread may join this thread and erase the relay
    // that holds the flag.
    done = true;
}

}  // namespace quarnel::testing
