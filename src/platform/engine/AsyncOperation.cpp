/*
 * Completes an operation at most once and runs its callbacks then, or immediately when they are
 * added afterwards.
 */
#include "platform/engine/AsyncOperation.h"

namespace quarnel::platform {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (isDone()) {
        callback(*this);
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (isDone()) return;
    progress_.store(1, std::memory_order_relaxed);
    // Set before the callbacks run, so they see isDone() and a nested Complete returns early.
    done_.store(true, std::memory_order_release);
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : callbacks) callback(*this);
}

}  // namespace quarnel::platform
