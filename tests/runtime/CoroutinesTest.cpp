/*
 * Exercises the coroutine scheduler: how a task ends, nests other routines, fails, waits, times
 * out and is stopped. A test starts a routine with Coroutines::Start, advances game time with
 * engine.Step or Frames, then checks the Ending filled in by the notify handler, the returned
 * CoroutineInfo and the registry. Start already runs a routine up to its first suspension, while a
 * stop request shows only after a further step. Ending and log objects are handed over as raw
 * pointers and must outlive the tasks that write to them.
 */
#include "SchedulerFixture.h"

#include "platform/core/Log.h"

namespace quarnel {
namespace {

using testing::Ending;
using testing::Forever;
using testing::Record;
using SchedulerTest = testing::SchedulerTest;

// The co_return makes this a coroutine; without it the body would be a plain function that returns
// no value.
platform::Routine Nothing() { co_return; }

TEST_F(SchedulerTest, ARoutineThatEndsAtOnceEndsInsideStart) {
    Ending ending;
    auto info = Coroutines::Start(Nothing(), Record(&ending));
    EXPECT_EQ(ending.cause, ENotifyCause::Ok);
    EXPECT_EQ(ending.calls, 1);
    EXPECT_TRUE(info->ended);
    EXPECT_FALSE(Coroutines::Exist(info.get()));
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
    EXPECT_EQ(info->index, -1);
    EXPECT_TRUE(info->coroutine->isDone());
}

platform::Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner 1");
    co_yield nullptr;
    log->push_back("inner 2");
    co_yield nullptr;
    log->push_back("inner end");
}

platform::Routine OuterWithNested(std::vector<std::string>* log) {
    log->push_back("outer start");
    co_yield Inner(log);
    log->push_back("outer resumed");
}

TEST_F(SchedulerTest, TheOuterRoutineResumesOneStepAfterTheNestedOneEnds) {
    std::vector<std::string> log;
    std::vector<std::vector<std::string>> perStep;
    Ending ending;
    Coroutines::Start(OuterWithNested(&log), Record(&ending));
    perStep.push_back(std::exchange(log, {}));
    // Start itself logged "outer start". Steps 1 to 3 run the three parts of Inner, step 4 resumes
    // the outer routine and step 5 finds nothing to do. The nested routine's first part therefore
    // waits one step, and so does the outer routine once the nested one has ended.
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.1f);
        perStep.push_back(std::exchange(log, {}));
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(perStep, (std::vector<V>{{"outer start"}, {"inner 1"}, {"inner 2"}, {"inner end"}, {"outer resumed"}, {}}));
    EXPECT_EQ(ending.cause, ENotifyCause::Ok);
}

// The yield comes first so that the error is raised on a later step rather than inside Start.
platform::Routine Failing() {
    co_yield nullptr;
    throw std::runtime_error("bad block");
}

platform::Routine OuterOfFailing(bool* resumed) {
    co_yield Failing();
    *resumed = true;
}

TEST_F(SchedulerTest, AnErrorInANestedRoutineEndsTheWholeTask) {
    platform::LogCapture log;
    bool outerResumed = false;
    Ending ending;
    auto info = Coroutines::Start(OuterOfFailing(&outerResumed), Record(&ending));
    Frames(5);
    EXPECT_EQ(ending.cause, ENotifyCause::Error);
    EXPECT_FALSE(outerResumed);
    EXPECT_EQ(info->errorMessage, "bad block");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "bad block"));
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

// Steps `task` inside an attempt and logs what the caller sees afterwards.
platform::Routine Attempting(platform::Routine task, std::vector<std::string>* log) {
    // The flag is shared because the attempt sets it while this frame is suspended; it is read
    // only after the yield resumes.
    auto failed = std::make_shared<bool>(false);
    co_yield Coroutines::Attempt(std::move(task), failed);
    log->push_back(*failed ? "caller sees failure" : "caller sees success");
}

platform::Routine NestedThenFailing(std::vector<std::string>* log) {
    co_yield Inner(log);
    log->push_back("after inner");
    co_yield Failing();
    log->push_back("never");
}

TEST_F(SchedulerTest, AnAttemptRunsNestedRoutinesAndAFailureInsideEndsOnlyTheAttempt) {
    struct Case {
        const char* name;
        bool fails;
        std::vector<std::string> expected;
    } cases[] = {
        {"success", false, {"inner 1", "inner 2", "inner end", "caller sees success"}},
        {"failure", true, {"inner 1", "inner 2", "inner end", "after inner", "caller sees failure"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture errors;
        std::vector<std::string> log;
        Ending ending;
        Coroutines::Start(Attempting(c.fails ? NestedThenFailing(&log) : Inner(&log), &log), Record(&ending));
        Frames(12);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(ending.cause, ENotifyCause::Ok) << "the caller ends normally either way";
        EXPECT_EQ(errors.Contains(platform::LogLevel::Error, "bad block"), c.fails);
    }
}

// Sets its flag when its frame goes, however it ends.
struct Destroyed {
    bool* flag;
    ~Destroyed() { *flag = true; }
};

platform::Routine ForeverWithGuard(bool* destroyed) {
    // The guard lives in the coroutine frame, so it is destroyed even when the routine is dropped
    // while suspended at the yield below.
    Destroyed guard{destroyed};
    co_yield Forever();
}

TEST_F(SchedulerTest, StoppingTheCallerEndsTheAttemptedRoutine) {
    std::vector<std::string> log;
    bool destroyed = false;
    Ending ending;
    auto info = Coroutines::Start(Attempting(ForeverWithGuard(&destroyed), &log), Record(&ending));
    Frames(3);
    EXPECT_FALSE(destroyed);
    info->Stop();
    engine.Step(0.1f);
    EXPECT_EQ(ending.cause, ENotifyCause::Break);
    // The handle is released before the guard is checked, since a record still held may keep the
    // suspended frame alive.
    info.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log.empty()) << "the caller does not go on";
}

TEST_F(SchedulerTest, AnEventInsideAnAttemptParksTheCallingTask) {
    auto event = std::make_shared<CoroutineEvent>();
    std::vector<std::string> log;
    Ending ending;
    // The event is a parameter, not a capture: parameters are copied into the coroutine frame,
    // whereas captures would stay in the temporary lambda object, which is gone before the first
    // step.
    auto info = Coroutines::Start(Attempting([](std::shared_ptr<CoroutineEvent> e) -> platform::Routine {
                                      co_yield e;
                                  }(event), &log),
                                  Record(&ending));
    Frames(3);
    EXPECT_EQ(event->pendingCount(), 1u);
    EXPECT_TRUE(log.empty());
    event->Continue();
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"caller sees success"}));
    EXPECT_EQ(ending.cause, ENotifyCause::Ok);
}

TEST_F(SchedulerTest, ADeadlineEndsTheTaskOnTheFirstStepPastIt) {
    Ending ending;
    auto info = Coroutines::Start(Forever(), Record(&ending), 5.0f);
    EXPECT_FLOAT_EQ(info->timeout, 5.0f);
    Frames(50, 0.1f);  // game time 5.0: not yet past the deadline
    // Reaching the limit is not enough: the task is still running at 5.0 and ends on step 51, at
    // 5.1.
    EXPECT_EQ(ending.calls, 0);
    engine.Step(0.1f);
    EXPECT_EQ(ending.cause, ENotifyCause::TimeOut);
    EXPECT_FALSE(Coroutines::Exist(info.get()));
}

TEST_F(SchedulerTest, StopByOwnerStopsOnlyThatOwnersRunningTasks) {
    // The addresses identify the owners; the two values are equal and play no part.
    int ownerA = 0, ownerB = 0;
    Ending a1, a2, b, finished;
    Coroutines::Start(Forever(), Record(&a1), &ownerA);
    Coroutines::Start(Forever(), Record(&b), &ownerB);
    Coroutines::Start(Forever(), Record(&a2), &ownerA);
    Coroutines::Start(Nothing(), Record(&finished), &ownerA);
    Coroutines::StopCoroutine(&ownerA);
    EXPECT_EQ(a1.calls, 0) << "a stop takes effect at the next resumption";
    engine.Step(0.1f);
    EXPECT_EQ(a1.cause, ENotifyCause::Break);
    EXPECT_EQ(a2.cause, ENotifyCause::Break);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(finished.calls, 1) << "an ended task is not notified again";
    EXPECT_EQ(finished.cause, ENotifyCause::Ok);
    EXPECT_EQ(Coroutines::coroutineCount(), 1);

    Coroutines::StopCoroutine();
    engine.Step(0.1f);
    EXPECT_EQ(b.cause, ENotifyCause::Break);
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

TEST_F(SchedulerTest, RemovingFromTheMiddleMovesTheLastRecordIntoItsSlot) {
    std::vector<std::shared_ptr<CoroutineInfo>> infos;
    for (int i = 0; i < 5; ++i) infos.push_back(Coroutines::Start(Forever()));
    // Removal fills the gap from the end: with slots 0 to 4, ending slot 1 brings the record from
    // slot 4 there. Its index must change with it, so that registry()[index] still finds each
    // survivor.
    infos[1]->Stop();
    engine.Step(0.1f);
    EXPECT_EQ(infos[1]->index, -1);
    EXPECT_EQ(infos[4]->index, 1);
    EXPECT_TRUE(Coroutines::Exist(infos[4].get()));
    EXPECT_EQ(Coroutines::instance().registry()[1], infos[4]);
    EXPECT_EQ(Coroutines::coroutineCount(), 4);
    for (const auto& info : infos) {
        if (info != infos[1]) {
            EXPECT_EQ(Coroutines::instance().registry()[info->index], info);
        }
    }
}

TEST_F(SchedulerTest, TheRegistryGrowsBySteps) {
    std::vector<std::shared_ptr<CoroutineInfo>> infos;
    // 129 is one more than 128, and the expected capacity is then 256. The records at both ends
    // must survive the growth.
    for (int i = 0; i < 129; ++i) infos.push_back(Coroutines::Start(Forever()));
    EXPECT_EQ(Coroutines::instance().registry().capacity(), 256);
    EXPECT_EQ(Coroutines::coroutineCount(), 129);
    EXPECT_TRUE(Coroutines::Exist(infos.front().get()));
    EXPECT_TRUE(Coroutines::Exist(infos.back().get()));
}

TEST_F(SchedulerTest, WaitingOnATaskHandleAndOnPlatformWaits) {
    auto slow = Coroutines::Start([]() -> platform::Routine { co_yield platform::WaitForSeconds{1.0f}; }());
    bool after = false;
    // Yielding another task's coroutine waits for that task. After 9 steps of 0.1 the 1.0 s wait
    // is still running; by 12 steps, at 1.2 s, both tasks have moved on.
    Coroutines::Start([](std::shared_ptr<CoroutineInfo> wait, bool* flag) -> platform::Routine {
        co_yield wait->coroutine;
        *flag = true;
    }(slow, &after));
    Frames(9);
    EXPECT_FALSE(slow->ended);
    Frames(3);
    EXPECT_TRUE(slow->ended);
    EXPECT_TRUE(after);
}

TEST_F(SchedulerTest, ElapsedAndPendingTimeFollowGameTime) {
    auto info = Coroutines::Start([]() -> platform::Routine {
        co_yield platform::WaitForSeconds{1.0f};
        for (;;) co_yield nullptr;
    }());
    // Four steps of 0.2 reach 0.8, inside the 1.0 s wait, so both times agree. By 1.2 s the
    // routine is being resumed each frame and the pending time is back to 0, as it counts from the
    // last resumption.
    Frames(4, 0.2f);
    EXPECT_NEAR(info->elapsedTime(), 0.8f, 1e-4);
    EXPECT_NEAR(info->PendingTime(), 0.8f, 1e-4) << "no step since the start";
    Frames(2, 0.2f);
    EXPECT_NEAR(info->PendingTime(), 0.0f, 1e-4);
    EXPECT_TRUE(info->IsRunning());
    info->Stop();
    engine.Step(0.2f);
    EXPECT_FALSE(info->IsRunning());
    EXPECT_EQ(info->elapsedTime(), 0);
}

TEST_F(SchedulerTest, AFailingNotifyHandlerIsLoggedAndTheTaskStillLeaves) {
    platform::LogCapture log;
    // The routine ends inside Start, so the handler throws there too; the error is logged rather
    // than passed to the caller.
    auto info = Coroutines::Start(Nothing(), [](CoroutineInfo&, ENotifyCause) { throw std::runtime_error("handler"); });
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "handler"));
    EXPECT_FALSE(Coroutines::Exist(info.get()));
}

TEST_F(SchedulerTest, TheFallbackHandlerHearsTasksWithoutTheirOwn) {
    Ending fallback;
    Coroutines::SetFallbackNotify(Record(&fallback));
    Coroutines::Start(Nothing());
    EXPECT_EQ(fallback.cause, ENotifyCause::Ok);
    Ending own;
    Coroutines::Start(Nothing(), Record(&own));
    // A task's own handler replaces the fallback, so the count stays at 1 from the earlier task.
    EXPECT_EQ(fallback.calls, 1);
    EXPECT_EQ(own.calls, 1);
}

}  // namespace
}  // namespace quarnel
