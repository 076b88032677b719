/*
 * Advances a task by one step of its innermost routine and reports in an ExecuteResult what should
 * happen next. A routine that yields another waits on enumeratorStack until the nested one ends,
 * so the back of the stack is the next to go on.
 */
#include "runtime/CoroutineInfo.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "runtime/CoroutineEvent.h"

namespace quarnel {
namespace {

float Now() { return static_cast<float>(platform::Time::time()); }

}  // namespace

float CoroutineInfo::elapsedTime() const { return ended ? 0 : Now() - startTime; }
float CoroutineInfo::PendingTime() const { return ended ? 0 : Now() - lastExecuteTime; }

void CoroutineInfo::Stop() {
    if (!ended) stopped = true;
}

ExecuteResult CoroutineInfo::Execute() {
    lastExecuteTime = Now();
    ExecuteResult result;
    if (!currentRoutine.valid()) {
        // The default result is Break, so a task with nothing left to run ends.
        if (enumeratorStack.empty()) return result;
        currentRoutine = std::move(enumeratorStack.back());
        enumeratorStack.pop_back();
        if (!currentRoutine.valid()) return result;
    }

    bool running = false;
    try {
        running = currentRoutine.MoveNext();
    } catch (...) {
        errorMessage = platform::CurrentErrorText();
    }
    if (errorMessage) {
        platform::Log::Error("Coroutine error: " + *errorMessage);
        // Outer routines never see the exception; the Error state covers the whole task.
        currentRoutine = platform::Routine();
        result.executeState = EExecuteState::Error;
        return result;
    }

    if (!running) {
        currentRoutine = platform::Routine();
        // If A yielded B, the end of B gives Continue and the next step takes A from the stack;
        // the end of A then gives Break.
        result.executeState = enumeratorStack.empty() ? EExecuteState::Break : EExecuteState::Continue;
        return result;
    }

    result.executeState = EExecuteState::Continue;
    if (currentRoutine.yieldedNextFrame()) return result;
    platform::YieldValue value = currentRoutine.TakeCurrent();
    if (auto* nested = std::get_if<platform::Routine>(&value)) {
        enumeratorStack.push_back(std::move(currentRoutine));
        currentRoutine = std::move(*nested);
        return result;
    }
    if (auto* object = std::get_if<std::shared_ptr<platform::YieldObject>>(&value)) {
        // Only reports the event; parking the task on it is left to the caller.
        if (auto event = std::dynamic_pointer_cast<CoroutineEvent>(*object)) {
            result.executeState = EExecuteState::Pending;
            result.event = std::move(event);
            return result;
        }
    }
    platform::MoveYield(result.current, std::move(value));
    return result;
}

}  // namespace quarnel
