/*
 * Holds parked tasks in a queue and hands them to Coroutines::Resume, oldest first.
 */
#include "runtime/CoroutineEvent.h"

#include "runtime/Coroutines.h"

namespace quarnel {

void CoroutineEvent::Pending(std::shared_ptr<CoroutineInfo> info) { parked_.push_back(std::move(info)); }

void CoroutineEvent::Continue() { Continue(1); }

void CoroutineEvent::Continue(int count) {
    for (int i = 0; i < count && !parked_.empty(); ++i) {
        // Taken off the queue before Resume, so a task that parks again joins the back.
        std::shared_ptr<CoroutineInfo> info = std::move(parked_.front());
        parked_.pop_front();
        Coroutines::Resume(info);
    }
}

void CoroutineEvent::ContinueAll() { Continue(static_cast<int>(parked_.size())); }

void CoroutineEvent::Clear() { parked_.clear(); }

}  // namespace quarnel
