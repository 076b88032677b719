/*
 * Tests the coroutine waits by stepping the engine by hand: scripts leave marks after their waits,
 * and the test compares the marks with the time stepped so far.
 */
#include "ScriptFixture.h"

#include "platform/core/Log.h"

namespace quarnel::test {
namespace {

using WaitTest = ScriptFixture;

TEST_F(WaitTest, WaitsResumeTheCoroutineWhenDue) {
    host->Initialize();
    Run("steps = {}\n"
        "StartCoroutine(function(tag)\n"
        "  steps[#steps + 1] = tag\n"
        "  Yield(); steps[#steps + 1] = 'frame'\n"
        "  WaitForSeconds(0.5); steps[#steps + 1] = 'seconds'\n"
        "  WaitForEndOfFrame(); steps[#steps + 1] = 'end'\n"
        "  WaitForFixedUpdate(); steps[#steps + 1] = 'fixed'\n"
        "end, 'start')");
    // StartCoroutine runs the function up to its first wait at once, before any step.
    EXPECT_EQ(Eval("table.concat(steps, ',')"), "start");
    engine->Step(0.1f);
    EXPECT_EQ(Eval("table.concat(steps, ',')"), "start,frame");
    // The half-second wait began in the first step, so only 0.1 s of it has passed and no mark is
    // added.
    engine->Step(0.1f);
    EXPECT_EQ(Eval("#steps"), "2");
    // Six more steps bring that wait to 0.7 s, which leaves frames over for the end-of-frame and
    // fixed-update waits.
    for (int i = 0; i < 6; ++i) engine->Step(0.1f);
    EXPECT_EQ(Eval("table.concat(steps, ',')"), "start,frame,seconds,end,fixed");
}

TEST_F(WaitTest, StopWaitAndErrors) {
    host->Initialize();
    platform::LogCapture log;
    Run("co = StartCoroutine(function() WaitForSeconds(0.1); resumed = true end)\n"
        "StopWait(co)\n"
        "StartCoroutine(function() Yield(); error('late failure') end)");
    EXPECT_NE(Eval("select(2, pcall(Yield))").find("inside a coroutine"), std::string::npos);
    // Five steps make 0.5 s, well past the 0.1 s wait, so `resumed` stays nil because of StopWait
    // and not for lack of time.
    for (int i = 0; i < 5; ++i) engine->Step(0.1f);
    EXPECT_EQ(Eval("resumed"), "nil");
    // An error after a resume has no script caller to return to; it ends up in the log, and Step
    // does not throw.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "late failure"));
}

}  // namespace
}  // namespace quarnel::test
