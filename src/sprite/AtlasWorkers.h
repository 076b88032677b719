#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace quarnel::sprite {

// A bounded pool of background threads for atlas jobs. Jobs start in queue
// order as threads free up. Destroying the pool drops the jobs not yet
// started and waits for the running ones, so no job outlives it.
class AtlasWorkers {
public:
    // One thread per core but the one the frame loop runs on; at least one.
    static std::size_t DefaultThreadCount();

    explicit AtlasWorkers(std::size_t threadCount = DefaultThreadCount());
    ~AtlasWorkers();
    AtlasWorkers(const AtlasWorkers&) = delete;
    AtlasWorkers& operator=(const AtlasWorkers&) = delete;

    std::size_t threadCount() const { return threadCount_; }
    // Queues a job; an exception leaving it is logged on its thread.
    void Run(std::function<void()> job);

private:
    struct Pool;

    std::size_t threadCount_;
    std::unique_ptr<Pool> pool_;
};

}  // namespace quarnel::sprite
