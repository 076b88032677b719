#pragma once

#include <openssl/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace quarnel::devserver {

// Cuts off TLS connections that hold a server thread without sending a whole
// request head: a client that trickles its head line by line, or that never
// starts the handshake, passes every per-read time-out. Each connection is
// timed from the start of its handshake and again from the end of each
// answer; when its time is up its socket is shut down, which ends the
// worker's blocking read at once.
class ConnectionDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    // A request head must be complete `headerTime` after the handshake starts,
    // or `idleTime + headerTime` after the previous answer.
    ConnectionDeadlines(Clock::duration headerTime, Clock::duration idleTime);
    ~ConnectionDeadlines();
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    // Times every connection of `context`. This object must outlive them all.
    void Attach(SSL_CTX* context);
    void HeadComplete(const SSL* connection);
    void AnswerSent(const SSL* connection);
    // Shuts down every connection now, and each later one as it starts.
    void CloseAll();

private:
    struct Timed {
        int socket = -1;
        std::optional<Clock::time_point> deadline;

        void CutOff();
    };

    static int ConnectionSlot();
    static int ContextSlot();
    static void OnInfo(const SSL* connection, int where, int result);
    static void OnFree(void* connection, void* owner, CRYPTO_EX_DATA* data, int slot, long, void*);

    void Watch(SSL* connection);
    void Forget(const SSL* connection);
    void SetDeadline(const SSL* connection, std::optional<Clock::time_point> deadline);
    void Run();
    // Cuts off the late ones; the earliest deadline still ahead, if any.
    std::optional<Clock::time_point> CutOffLate(Clock::time_point now);

    const Clock::duration headerTime_;
    const Clock::duration idleTime_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<const SSL*, Timed> timed_;
    bool closing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quarnel::devserver
