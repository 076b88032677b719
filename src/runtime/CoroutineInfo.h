#pragma once

#include "platform/engine/RoutineHandle.h"
#include "runtime/CoroutineTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// The record of one started step-wise task. Callers wait on `coroutine` (yield
// it from a routine) or stop the task. A record is never reused.
class CoroutineInfo {
public:
    // Outer routines suspended while a nested one runs.
    std::vector<platform::Routine> enumeratorStack;
    platform::Routine currentRoutine;
    CoroutineNotify notifyHandler;
    float startTime = 0;
    // Absolute game-time deadline; 0 = none.
    float timeout = 0;
    float lastExecuteTime = 0;
    bool stopped = false;
    bool ended = false;
    std::uint8_t delay = 0;
    // Position in the registry; -1 when not registered.
    int index = -1;
    // Completion handle of the engine routine that drives this task.
    platform::RoutineHandlePtr coroutine;
    // Owner tag for Coroutines::StopCoroutine(sender), compared by identity.
    const void* sender = nullptr;
    std::optional<std::string> errorMessage;

    float elapsedTime() const;
    float PendingTime() const;
    bool IsRunning() const { return !ended && index >= 0; }

    // Requests a stop; it takes effect at the task's next resumption.
    void Stop();
    // Advances the task by one step.
    ExecuteResult Execute();
};

}  // namespace quarnel
