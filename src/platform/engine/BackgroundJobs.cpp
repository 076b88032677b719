/*
 * Runs queued jobs in turn on one worker thread and posts the work each returns to the engine's
 * main thread. The mutex guards the queue and the stop flag, and the condition variable signals a
 * change in either.
 */
#include "platform/engine/BackgroundJobs.h"

#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"

namespace quarnel::platform {

// worker_ is the last member declared, so the mutex and queue exist before Run starts using them.
BackgroundJobs::BackgroundJobs(Engine& engine) : engine_(engine), worker_([this] { Run(); }) {}

BackgroundJobs::~BackgroundJobs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

BackgroundJobs& BackgroundJobs::Current() {
    Engine* engine = Engine::Current();
    if (!engine) throw StateError("background jobs need a running engine");
    return engine->Service<BackgroundJobs>();
}

void BackgroundJobs::Queue(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundJobs::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tests the queue, not stopping_, so remaining jobs are run before the thread ends.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Stays empty when the job throws, and then nothing is posted.
        MainThreadWork finish;
        try {
            finish = job();
        } catch (...) {
            Log::Error("Background job failed: " + CurrentErrorText());
        }
        // What the job holds goes here, not after the main thread has moved on.
        job = nullptr;
        if (finish) engine_.PostToMainThread(std::move(finish));
    }
}

}  // namespace quarnel::platform
