/*
 * Runs queued connections on threads that start on demand and stay until shutdown. enqueue starts
 * a thread or wakes an idle one, and each thread loops in Work, taking the oldest connection and
 * serving it with the mutex released. The queue, the counters and the thread list change only
 * under that mutex.
 */
#include "devserver/ConnectionThreads.h"

namespace quarnel::devserver {

ConnectionThreads::ConnectionThreads(std::size_t maxThreads) : maxThreads_(maxThreads) {}

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> connection) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(connection));
    // Idle threads not yet woken count as taken by the connections queued before.
    if (waiting_.size() > idle_ && threads_.size() < maxThreads_) {
        threads_.emplace_back([this] { Work(); });
    } else {
        ready_.notify_one();
    }
}

void ConnectionThreads::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Swapped out so the joins run without the lock, which workers need to finish. A second
        // call, as from the destructor, finds nothing to join.
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void ConnectionThreads::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        // Reached with an empty queue only when stopping; queued work is served first.
        if (waiting_.empty()) return;
        std::function<void()> connection = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        connection();
        lock.lock();
    }
}

}  // namespace quarnel::devserver
