#pragma once

#include "platform/engine/Routine.h"

#include <functional>
#include <memory>

namespace quarnel {

class CoroutineInfo;
class CoroutineEvent;

// Why a task ended.
enum class ENotifyCause { None = 0, Ok = 1, TimeOut = 2, Break = 3, Error = 4 };

// Outcome of one step of a task.
enum class EExecuteState { Break = 0, Continue = 1, Error = 2, Pending = 3 };

struct ExecuteResult {
    // What the step handed back (for Continue); NextFrame when nothing.
    platform::YieldValue current{platform::NextFrame{}};
    EExecuteState executeState = EExecuteState::Break;
    // The event to park on (for Pending).
    std::shared_ptr<CoroutineEvent> event;
};

// Told once when a task ends.
using CoroutineNotify = std::function<void(CoroutineInfo&, ENotifyCause)>;

}  // namespace quarnel
