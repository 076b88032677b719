/*
 * Drives the tween bindings from Lua and checks what they do to a real transform. The fixture puts
 * a scene transform into the script global `mover`; scripts build sequences on it, and the tests
 * advance the engine by hand and read script globals back through Eval as strings. Tween state is
 * reached through the static TweenManager and not through the fixture, so it has to be cleared
 * when a test ends.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace quarnel::test {
namespace {

class TweenSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        mover = &engine->scene().CreateObject("Mover").transform();
        lua_State* L = host->state()->L();
        binding::Push(L, mover);
        lua_setglobal(L, "mover");
    }
    void TearDown() override {
        // Tweens go first, before the base teardown, because a live tween may still refer to the
        // transform and to Lua callbacks. The manager is static, so a leftover tween could also
        // run into the next test.
        platform::TweenManager::KillAll();
        ScriptFixture::TearDown();
    }

    platform::Transform* mover = nullptr;
};

TEST_F(TweenSurfaceTest, ScriptsBuildAndPlayPresetSequences) {
    Run(R"(
        TweenPack.Init()
        local Kind = TweenPack.ETweenAddKind
        seq = TweenPack.GetEmptySequence()
        TweenPack.DoMove(seq, mover, {x = 4, y = 0, z = 0}, 1, Kind.Append)
        TweenPack.DoLocalMove(seq, mover, {x = 4, y = 2, z = 0}, 1, Kind.Join)
        TweenPack.DoCountingTime(seq, 2, 0, Kind.Join)
        first = seq:Duration()
        shake = TweenPack.DoShake(seq, mover, 0.5, {x = 1, y = 1, z = 0}, 10, 90, 0)
        second = seq:Duration()
        seq:OnComplete(function() finished = true end)
        seq:Play()
    )");
    // The 0.5 s shake adds its full length, 3.10 to 3.60. Joined at the start of a longer sequence
    // it would have added nothing.
    EXPECT_EQ(Eval("string.format('%.2f %.2f', first, second)"), "3.10 3.60");
    // Concatenation runs the three values together as digits: 4, 3 and 5 give "435".
    EXPECT_EQ(Eval("TweenPack.ETweenTargetKind.Door .. TweenPack.ETweenActionKind.LookAt .. "
                   "TweenPack.ETweenActionCustomKind.Emoji"),
              "435");
    // Kind 0 prepends: the shake runs first, while the moves wait.
    engine->Step(0.25f);
    EXPECT_EQ(Eval("string.format('%.2f', shake:Elapsed())"), "0.25");
    // After the first 0.25 s about 3.35 s remain, or 335 frames of 0.01 s. The limit of 400 makes
    // a sequence that does not complete fail the test instead of hanging it.
    for (int frame = 0; frame < 400 && Eval("finished") == "nil"; ++frame) engine->Step(0.01f);
    EXPECT_EQ(Eval("finished"), "true");
    // Both moves cover the same second and drive the same position. The local move was added
    // later, and y ends at its 2, not at the 0 of the first move.
    EXPECT_FLOAT_EQ(mover->localPosition.y, 2);
    EXPECT_NE(Eval("select(2, pcall(TweenPack.DoMove, seq, nil, {x = 0, y = 0, z = 0}, 1, 1))").find("transform expected"),
              std::string::npos);
}

// A chain of setters over a sequence keeps the sequence; the delay, yoyo
// loops and linear ease show in the object's position frame by frame.
TEST_F(TweenSurfaceTest, ChainedSettersDriveASequenceOverEngineFrames) {
    // The sequence is paused at creation so that it does not start before its loops and delay are
    // set. The lookup of AppendInterval shows that the chained value still has the sequence's own
    // methods.
    Run(R"(
        seq = Sequence.Create():Pause()
        local step = TweenPack.DoMove(seq, mover, {x = 4, y = 0, z = 0}, 1, TweenPack.ETweenAddKind.Append)
        step:SetEase(Ease.Linear)
        chained = seq:SetLoops(2, LoopType.Yoyo):SetDelay(0.5):OnComplete(function() done = true end)
        sameSequence = rawequal(chained, seq) and chained.AppendInterval ~= nil
        seq:Play()
    )");
    EXPECT_EQ(Eval("sameSequence"), "true");
    // One second of movement times two loops gives 2; the half second of delay is not counted.
    EXPECT_EQ(Eval("seq:Duration()"), "2");
    EXPECT_EQ(Eval("seq:Loops()"), "2");
    // Seconds since play, and x: half a second of delay, 0 to 4 in one second, back in the next.
    const std::pair<float, float> expected[] = {{0.25f, 0}, {0.75f, 1}, {1.25f, 3}, {1.75f, 3}, {2.25f, 1}, {2.75f, 0}};
    float elapsed = 0;
    for (const auto& [at, x] : expected) {
        // The tolerance absorbs the rounding error of adding 0.05f repeatedly. Without it a sum
        // just below the target would cause one step too many, and x would be 0.2 off.
        while (elapsed < at - 1e-4f) {
            engine->Step(0.05f);
            elapsed += 0.05f;
        }
        EXPECT_NEAR(mover->localPosition.x, x, 1e-3f) << "at " << at << " s";
    }
    EXPECT_EQ(Eval("done"), "true");
    EXPECT_EQ(Eval("seq:IsActive()"), "false");
}

TEST_F(TweenSurfaceTest, TheLibraryModesAreEnumerations) {
    EXPECT_EQ(Eval("Ease.Linear .. ',' .. Ease.OutQuad .. ',' .. Ease.InOutBounce"), "1,6,31");
    EXPECT_EQ(Eval("LoopType.Yoyo .. RotateMode.FastBeyond360 .. PathType.CatmullRom .. PathMode.Sidescroller2D"), "1113");
    EXPECT_EQ(Eval("Ease.IntToEnum(4) == Ease.InOutSine"), "true");
    EXPECT_NE(Eval("select(2, pcall(Ease.IntToEnum, 99))").find("invalid value 99"), std::string::npos);
    // Kill runs the OnKill callback, and the script may still call methods on the killed sequence
    // afterwards.
    Run("killed = Sequence.Create():AppendInterval(1):OnKill(function() wasKilled = true end); killed:Kill()");
    EXPECT_EQ(Eval("wasKilled"), "true");
    EXPECT_EQ(Eval("killed:IsPlaying()"), "false");
}

}  // namespace
}  // namespace quarnel::test
