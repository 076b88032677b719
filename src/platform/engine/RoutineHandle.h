#pragma once

#include "platform/engine/AsyncOperation.h"

namespace quarnel::platform {

// Completion handle of a routine driven by the engine. It completes when the
// routine ends, fails or is stopped; other routines yield it to wait.
class RoutineHandle final : public AsyncOperation {
public:
    bool stopped() const { return stopped_; }

private:
    friend class Engine;
    bool stopped_ = false;
};

using RoutineHandlePtr = std::shared_ptr<RoutineHandle>;

}  // namespace quarnel::platform
