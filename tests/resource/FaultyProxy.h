#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace quarnel::testing {

// A TCP relay on 127.0.0.1 in front of a loopback server that spoils some of
// its connections, chosen with a fixed seed: after a number of the server's
// bytes it resets the connection, closes it early (a truncated answer) or
// stops passing the server's bytes on (a stall the client must time out).
// It relays TLS untouched, so the client still checks the server's certificate.
class FaultyProxy {
public:
    enum class Fault { None, Reset, Truncate, Stall };

    FaultyProxy(std::uint16_t serverPort, unsigned seed);
    ~FaultyProxy();
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;

    // "https://127.0.0.1:PORT/"
    std::string baseAddress() const;
    // Percent of new connections that get a fault; 0 relays everything.
    void SetFaultPercent(int percent) { faultPercent_ = percent; }
    // Faults injected so far, by kind.
    std::map<Fault, int> injected() const;

private:
    struct Relay {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void Serve(int client, Fault fault, std::size_t cutAfter, std::atomic<bool>& done) const;
    void ReapFinishedRelays();

    std::uint16_t serverPort_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::mt19937 random_;
    std::atomic<int> faultPercent_{0};
    mutable std::mutex mutex_;
    std::map<Fault, int> injected_;
    std::list<Relay> relays_;
    std::thread acceptor_;
};

}  // namespace quarnel::testing
