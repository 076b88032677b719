/*
 * Checks how scheduler tasks wait on a CoroutineEvent. Yielding the event parks a task: it loses
 * its driver, joins the event's queue and stays registered. Continue and ContinueAll step parked
 * tasks inside the call, and a stop or deadline that came up meanwhile is applied at that moment.
 */
#include "SchedulerFixture.h"

namespace quarnel {
namespace {

using testing::Ending;
using testing::Record;
using SchedulerTest = testing::SchedulerTest;

platform::Routine ParkThenCount(std::shared_ptr<CoroutineEvent> event, int* resumed) {
    co_yield event;
    ++*resumed;
    co_yield nullptr;
}

TEST_F(SchedulerTest, ATaskParksOnAnEventUntilReleased) {
    auto event = std::make_shared<CoroutineEvent>();
    int resumed = 0;
    Ending ending;
    auto info = Coroutines::Start(ParkThenCount(event, &resumed), Record(&ending));
    EXPECT_EQ(info->coroutine, nullptr) << "a parked task has no driver";
    EXPECT_TRUE(Coroutines::Exist(info.get()));
    Frames(3);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(event->pendingCount(), 1u);

    event->Continue();
    EXPECT_EQ(resumed, 1) << "the released task steps at once";
    EXPECT_NE(info->coroutine, nullptr);
    // After the release the task still has a plain yield to get through, so it needs further
    // frames to end.
    Frames(2);
    EXPECT_EQ(ending.cause, ENotifyCause::Ok);
}

TEST_F(SchedulerTest, ParkingReleasesWhoeverWaitedOnTheOldHandle) {
    auto event = std::make_shared<CoroutineEvent>();
    // The event is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while this temporary lambda is gone after the statement.
    auto info = Coroutines::Start([](std::shared_ptr<CoroutineEvent> e) -> platform::Routine {
        co_yield nullptr;
        co_yield e;
    }(event));
    // Kept here because parking replaces the task's handle, and the old one must still finish for
    // anyone waiting on it.
    platform::RoutineHandlePtr firstDriver = info->coroutine;
    ASSERT_NE(firstDriver, nullptr);
    engine.Step(0.1f);
    EXPECT_TRUE(firstDriver->isDone());
    EXPECT_FALSE(info->ended);
}

TEST_F(SchedulerTest, AStopThatArrivedWhileParkedTakesEffectOnRelease) {
    auto event = std::make_shared<CoroutineEvent>();
    int resumed = 0;
    Ending ending;
    auto info = Coroutines::Start(ParkThenCount(event, &resumed), Record(&ending));
    Coroutines::StopCoroutine();
    Frames(2);
    EXPECT_EQ(ending.calls, 0) << "a parked task is not resumed, so the stop waits";
    event->Continue();
    EXPECT_EQ(ending.cause, ENotifyCause::Break);
    // The body never continues past its yield.
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(Coroutines::Exist(info.get()));
}

TEST_F(SchedulerTest, AnExpiredDeadlineTakesEffectOnRelease) {
    auto event = std::make_shared<CoroutineEvent>();
    int resumed = 0;
    Ending ending;
    Coroutines::Start(ParkThenCount(event, &resumed), Record(&ending), 1.0f);
    Frames(20);
    EXPECT_EQ(ending.calls, 0);
    event->Continue();
    // The one-second limit ran out during the frames above, but is reported only now.
    EXPECT_EQ(ending.cause, ENotifyCause::TimeOut);
}

TEST_F(SchedulerTest, ContinueReleasesOldestFirstAndContinueAllOnlyThoseParkedBefore) {
    auto event = std::make_shared<CoroutineEvent>();
    std::vector<int> order;
    auto parker = [](std::shared_ptr<CoroutineEvent> e, std::vector<int>* log, int id) -> platform::Routine {
        co_yield e;
        log->push_back(id);
        co_yield e;  // parks again at once
        log->push_back(id + 100);
    };
    for (int id = 1; id <= 4; ++id) Coroutines::Start(parker(event, &order, id));
    event->Continue(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(event->pendingCount(), 4u) << "3, 4 and the re-parked 1, 2";
    // The queue is now 3, 4, 1, 2. This call logs 3, 4, 101, 102; tasks 3 and 4 park again and
    // make up the two left. Draining until empty would also have logged 103 and 104.
    event->ContinueAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 101, 102}));
    EXPECT_EQ(event->pendingCount(), 2u);
}

TEST_F(SchedulerTest, ClearForgetsParkedTasksWhichStayRegistered) {
    auto event = std::make_shared<CoroutineEvent>();
    int resumed = 0;
    Ending ending;
    auto info = Coroutines::Start(ParkThenCount(event, &resumed), Record(&ending));
    // Empties the queue without resuming anyone, so the ContinueAll that follows has nobody to
    // release.
    event->Clear();
    event->ContinueAll();
    Frames(3);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(ending.calls, 0);
    EXPECT_FALSE(info->ended);
    EXPECT_TRUE(Coroutines::Exist(info.get()));
}

}  // namespace
}  // namespace quarnel
