/*
 * Checks when the engine resumes coroutines. StartRoutine runs a routine up to its first co_yield,
 * and Engine::Step resumes it once what it yielded is due: the next frame, a pass within a frame,
 * an amount of game time, a nested routine, or an operation or handle that has finished. The
 * handle reports the end, whether the routine returned, threw or was stopped. The tests compare
 * counts, flags or log lines between calls to Step, so the expected values depend on the exact
 * number of frames.
 */
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>

namespace quarnel::platform {
namespace {

// Takes yields + 1 steps: with yields = 2, one inside StartRoutine and one in each of two frames.
Routine Counter(int* steps, int yields) {
    for (int i = 0; i < yields; ++i) {
        ++*steps;
        co_yield nullptr;
    }
    ++*steps;
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer begins");
    // The yielded inner routine also takes its first step inside StartRoutine, and the outer one
    // goes on in the same frame in which the inner ends.
    co_yield [](std::vector<std::string>* l) -> Routine {
        l->push_back("inner runs");
        co_yield nullptr;
        l->push_back("inner ends");
    }(log);
    log->push_back("outer resumes");
}

TEST(Routine, FirstStepRunsInsideStartThenOneStepPerFrame) {
    Engine engine;
    int steps = 0;
    RoutineHandlePtr handle = engine.StartRoutine(Counter(&steps, 2));
    EXPECT_EQ(steps, 1);
    engine.Step(0.016f);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(handle->isDone());
    engine.Step(0.016f);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(handle->isDone());
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Engine engine;
    std::vector<std::string> log;
    engine.StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner runs"}));
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner runs", "inner ends", "outer resumes"}));
}

enum class Pass { NextFrame, EndOfFrame, FixedStep };

// The branches return different wait types; the YieldValue return type brings them together so
// that one co_yield serves the three passes.
YieldValue WaitFor(Pass pass) {
    switch (pass) {
    case Pass::EndOfFrame: return WaitForEndOfFrame{};
    case Pass::FixedStep: return WaitForFixedUpdate{};
    default: return NextFrame{};
    }
}

// Each routine counts the passes it was resumed in; the second only starts
// waiting for a pass after frames in which nothing waited for it.
Routine EveryPass(int* resumes, Pass pass) {
    for (;;) {
        co_yield WaitFor(pass);
        ++*resumes;
    }
}

Routine PassAfterTwoFrames(int* resumes, Pass pass) {
    co_yield nullptr;
    co_yield nullptr;
    co_yield WaitFor(pass);
    ++*resumes;
}

TEST(Routine, EndOfFrameAndFixedStepWaitsResumeAtEveryPassTheyWaitFor) {
    for (const Pass pass : {Pass::EndOfFrame, Pass::FixedStep}) {
        Engine engine;
        engine.setFixedDeltaTime(0.02f);
        int every = 0;
        int later = 0;
        engine.StartRoutine(EveryPass(&every, Pass::NextFrame));
        engine.StartRoutine(EveryPass(&every, pass));
        // The two null yields use up frames 1 and 2. The end-of-frame pass of frame 2 is still to
        // come then, so that count reaches 1 in frame 2.
        engine.StartRoutine(PassAfterTwoFrames(&later, pass));
        for (int frame = 1; frame <= 4; ++frame) {
            engine.Step(0.02f);  // one fixed step per frame
            // One resume from the next-frame routine and one from the pass routine make 2 per
            // frame, so 8 after frame 4.
            EXPECT_EQ(every, 2 * frame) << "frame " << frame;
            // Fixed steps come before the routines of the frame, so the
            // third waits for the next frame's fixed step.
            const int expectedLater = pass == Pass::EndOfFrame ? (frame >= 2) : (frame >= 3);
            EXPECT_EQ(later, expectedLater) << "frame " << frame;
        }
    }
}

TEST(Routine, WaitForSecondsUsesScaledGameTime) {
    Engine engine;
    bool done = false;
    // The pointer goes in as a parameter because parameters are copied into the coroutine frame. A
    // capture would live in the lambda object, which is gone at the end of this statement while
    // the routine still waits.
    engine.StartRoutine([](bool* flag) -> Routine {
        co_yield WaitForSeconds{1.0f};
        *flag = true;
    }(&done));
    engine.setTimeScale(0.5f);
    // A frame adds 0.1 * 0.5 = 0.05 s, so 19 frames give 0.95, below the wait. Two more give 1.05,
    // so float rounding near 1.0 cannot decide the result.
    for (int i = 0; i < 19; ++i) engine.Step(0.1f);
    EXPECT_FALSE(done);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_TRUE(done);
}

TEST(Routine, AsyncOperationCompletedByAWorkerResumesOnTheMainThread) {
    Engine engine;
    auto operation = std::make_shared<AsyncOperation>();
    std::thread::id resumedOn;
    engine.StartRoutine([](AsyncOperationPtr op, std::thread::id* where) -> Routine {
        co_yield op;
        *where = std::this_thread::get_id();
    }(operation, &resumedOn));

    std::thread worker([&] {
        operation->SetProgress(0.5f);
        engine.PostToMainThread([operation] { operation->Complete(); });
    });
    // Joining first means the post is already queued when Step runs, so one Step both completes
    // the operation and resumes its waiter.
    worker.join();
    EXPECT_FALSE(operation->isDone()) << "completion waits for the main thread";
    engine.Step(0.016f);
    EXPECT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Routine, WaitingOnAnotherRoutinesHandle) {
    Engine engine;
    int steps = 0;
    bool after = false;
    RoutineHandlePtr counter = engine.StartRoutine(Counter(&steps, 3));
    engine.StartRoutine([](RoutineHandlePtr wait, bool* flag) -> Routine {
        co_yield wait;
        *flag = true;
    }(counter, &after));
    // The counter takes its first step at the start, so its fourth and last falls in the third
    // frame.
    for (int i = 0; i < 3; ++i) engine.Step(0.016f);
    EXPECT_TRUE(counter->isDone());
    EXPECT_FALSE(after) << "an operation done in this frame resumes its waiter in the next";
    engine.Step(0.016f);
    EXPECT_TRUE(after);
}

TEST(Routine, AnErrorEndsTheRoutineAndIsLogged) {
    Engine engine;
    LogCapture log;
    RoutineHandlePtr handle = engine.StartRoutine([]() -> Routine {
        co_yield nullptr;
        throw std::runtime_error("disk full");
    }());
    engine.Step(0.016f);
    EXPECT_TRUE(handle->isDone());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: disk full"));
}

TEST(Routine, StopEndsItWithoutAnotherStep) {
    Engine engine;
    int steps = 0;
    RoutineHandlePtr handle = engine.StartRoutine(Counter(&steps, 100));
    engine.Step(0.016f);
    // One step ran at the start and one in the frame, so the count stays at 2; a stopped routine
    // reads as both done and stopped.
    engine.StopRoutine(handle);
    engine.Step(0.016f);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(handle->isDone());
    EXPECT_TRUE(handle->stopped());
}

}  // namespace
}  // namespace quarnel::platform
