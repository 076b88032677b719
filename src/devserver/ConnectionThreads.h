#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quarnel::devserver {

// The server's connection workers: a thread for each connection being served,
// started when none is idle, up to `maxThreads`; connections beyond that wait
// for one to finish. A fixed small pool lets a few clients that never finish
// their request stall everyone else.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t maxThreads);
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> connection) override;
    // Serves what is waiting, then joins every thread.
    void shutdown() override;

private:
    void Work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> waiting_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace quarnel::devserver
