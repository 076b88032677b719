#pragma once

#include "platform/engine/Engine.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quarnel::platform {

// A background thread of an engine: the engine's own for asset work (archive
// opens, asset decoding), or one a subsystem keeps for itself (file writes).
// Jobs run one at a time in the order queued. A job returns the
// work that finishes it on the main thread; the engine runs that in step 5
// of a later frame, so whatever a job completes is only ever touched there.
// Jobs still queued when the engine ends run before the thread stops.
class BackgroundJobs final : public EngineService {
public:
    using MainThreadWork = std::function<void()>;
    using Job = std::function<MainThreadWork()>;

    explicit BackgroundJobs(Engine& engine);
    ~BackgroundJobs() override;
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // The current engine's asset thread. Throws StateError without an engine.
    static BackgroundJobs& Current();

    void Queue(Job job);

private:
    void Run();

    Engine& engine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace quarnel::platform
