#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quarnel::platform {

// The one shape of a background or polled operation (web request, asset load,
// file write). Completion happens on the main thread: workers hand it over
// through Engine::PostToMainThread.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    float progress() const { return progress_.load(std::memory_order_relaxed); }
    // Runs on the main thread when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // Main thread only.
    void Complete();
    // Any thread.
    void SetProgress(float progress) { progress_.store(progress, std::memory_order_relaxed); }

private:
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0};
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace quarnel::platform
