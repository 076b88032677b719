#include "sprite/AtlasWorkers.h"

#include "platform/core/Log.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

namespace quarnel::sprite {

struct AtlasWorkers::Pool {
    explicit Pool(std::size_t threadCount) : threads(threadCount) {}
    asio::thread_pool threads;
};

std::size_t AtlasWorkers::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(cores, 2u) - 1;
}

AtlasWorkers::AtlasWorkers(std::size_t threadCount)
    : threadCount_(std::max<std::size_t>(threadCount, 1)), pool_(std::make_unique<Pool>(threadCount_)) {}

// The thread pool's own destructor stops it (queued jobs never start and are
// destroyed here, on the destroying thread) and joins the running ones.
AtlasWorkers::~AtlasWorkers() = default;

void AtlasWorkers::Run(std::function<void()> job) {
    asio::post(pool_->threads, [job = std::move(job)] {
        try {
            job();
        } catch (const std::exception& error) {
            platform::Log::Error(std::string("atlas worker: ") + error.what());
        }
    });
}

}  // namespace quarnel::sprite
