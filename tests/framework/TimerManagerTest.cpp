/*
 * Drives the timer manager by stepping an engine with fixed frame times and counts how often its
 * targets run. Entries are added first, and nothing runs until StartTimer sets the interval; from
 * then on a pass over the entries happens whenever enough frame time has added up. The tests stop,
 * remove and resume entries between passes, and also from inside one.
 */
#include "framework/TimerManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarnel {
namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    platform::Engine engine;
    // Initialized from `engine`, which must therefore stay declared above it.
    TimerManager* timers = engine.scene().CreateObject("GameManager").AddComponent<TimerManager>();

    // The callback holds a reference, so the counter must outlive every frame that can run it.
    TimerInfoPtr Counter(int& calls) {
        return std::make_shared<TimerInfo>([&calls] { ++calls; });
    }
    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) engine.Step(seconds);
    }
};

TEST_F(TimerManagerTest, TargetsRunOnceEveryIntervalWhileTheTimerRuns) {
    int calls = 0;
    TimerInfoPtr info = Counter(calls);
    timers->AddTimerEvent(info);
    timers->AddTimerEvent(info);
    Frames(5, 0.25f);
    EXPECT_EQ(calls, 0) << "the timer has not been started";

    // 0.25 and 0.5 are exact in binary, so the sums do not drift: two frames make one interval,
    // and six make three.
    timers->StartTimer(0.5f);
    Frames(1, 0.25f);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.25f);
    EXPECT_EQ(calls, 1) << "added twice, run once";
    Frames(4, 0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(info->tick, 3);

    timers->StopTimer();
    Frames(4, 0.25f);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerManagerTest, StoppedEntriesWaitAndRemovedOnesLeaveAtTheNextPass) {
    int paused = 0;
    int removed = 0;
    int steady = 0;
    TimerInfoPtr pausedInfo = Counter(paused);
    TimerInfoPtr removedInfo = Counter(removed);
    // The entry for `steady` has no other owner after this loop; the manager keeps it alive.
    for (const TimerInfoPtr& info : {pausedInfo, removedInfo, Counter(steady)}) timers->AddTimerEvent(info);
    timers->StartTimer(1.0f);

    timers->StopTimerEvent(pausedInfo);
    timers->RemoveTimerEvent(removedInfo);
    Frames(2, 0.5f);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(steady, 1);
    // The stopped entry is still held, while the removed one is gone after the pass.
    EXPECT_EQ(timers->count(), 2u);

    timers->ResumeTimerEvent(pausedInfo);
    Frames(2, 0.5f);
    EXPECT_EQ(paused, 1);
    // The pass it sat out added no tick.
    EXPECT_EQ(pausedInfo->tick, 1);
    EXPECT_EQ(steady, 2);

    timers->AddTimerEvent(removedInfo);
    Frames(2, 0.5f);
    EXPECT_EQ(removed, 1) << "a removed entry can be added again";
}

TEST_F(TimerManagerTest, AThrowingTargetIsLoggedAndTheOthersRun) {
    platform::LogCapture log;
    int calls = 0;
    // Added first, so the counter below runs only if the pass goes on after the exception.
    timers->AddTimerEvent(std::make_shared<TimerInfo>([] { throw std::runtime_error("attempt to call a nil value"); }));
    timers->AddTimerEvent(Counter(calls));
    timers->StartTimer(0.1f);
    Frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "attempt to call a nil value"));
}

TEST_F(TimerManagerTest, ATargetMayRemoveAnotherDuringThePass) {
    int later = 0;
    TimerInfoPtr laterInfo = Counter(later);
    // Runs ahead of its victim in the same pass, so the victim must be skipped at once. The next
    // passes remove it again, which has no further effect.
    timers->AddTimerEvent(std::make_shared<TimerInfo>([this, laterInfo] { timers->RemoveTimerEvent(laterInfo); }));
    timers->AddTimerEvent(laterInfo);
    timers->StartTimer(0.1f);
    Frames(3, 0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(timers->count(), 1u);
}

}  // namespace
}  // namespace quarnel
