#pragma once

#include "platform/engine/Routine.h"

#include <deque>
#include <memory>

namespace quarnel {

class CoroutineInfo;

// Tasks that yield this event park on it, first in first out, until someone
// releases them. Parked tasks stay registered but are not resumed.
class CoroutineEvent final : public platform::YieldObject {
public:
    void Pending(std::shared_ptr<CoroutineInfo> info);
    // Resumes the oldest parked task, if any.
    void Continue();
    void Continue(int count);
    // Resumes as many tasks as were parked when the call began.
    void ContinueAll();
    // Forgets every parked task without resuming it.
    void Clear();
    std::size_t pendingCount() const { return parked_.size(); }

private:
    std::deque<std::shared_ptr<CoroutineInfo>> parked_;
};

}  // namespace quarnel
