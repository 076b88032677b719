/*
 * Drives coroutine tests frame by frame: steps the engine by hand and supplies a handler that
 * records how a task ended and a routine that never ends.
 */
#pragma once

#include "platform/engine/Engine.h"
#include "runtime/Coroutines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quarnel::testing {

// An engine with a manual real-time clock and a fresh scheduler.
class SchedulerTest : public ::testing::Test {
protected:
    // Must be declared before the engine, whose initialiser reads it.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Engine engine{clock};

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine.Step(dt);
    }
};

struct Ending {
    ENotifyCause cause = ENotifyCause::None;
    int calls = 0;
};

// Only the pointer is captured, so the Ending must outlive the task.
inline CoroutineNotify Record(Ending* ending) {
    return [ending](CoroutineInfo&, ENotifyCause cause) {
        ending->cause = cause;
        ++ending->calls;
    };
}

inline platform::Routine Forever() {
    for (;;) co_yield nullptr;
}

}  // namespace quarnel::testing
