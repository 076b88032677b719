/*
 * Checks the tween builders of TweenPack against a running engine. GetEmptySequence hands out a
 * paused sequence that already holds a 0.1 s wait; the Do functions add steps to it, and Play
 * followed by engine steps moves the scene objects. Finished sequence objects can be handed out
 * again, and tweens are shared beyond one test, so the fixture calls Init first and kills what is
 * left at the end.
 */
#include "runtime/TweenPack.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace quarnel::runtime {
namespace {

using Kind = TweenPack::ETweenAddKind;
using platform::Vector3;

class TweenPackTest : public ::testing::Test {
protected:
    TweenPackTest() { TweenPack::Init(); }
    // Runs before the engine member is destroyed, so no tween is left working on a scene object
    // that is gone.
    ~TweenPackTest() override { platform::TweenManager::KillAll(); }

    platform::Transform& Object(const char* name) { return engine.scene().CreateObject(name).transform(); }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed steps, so that 0.5 s gives 50 steps
        // rather than 51.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) engine.Step(0.01f);
    }

    platform::Engine engine;
};

TEST_F(TweenPackTest, SequenceDurationsAndStepStartsFollowTheAddKinds) {
    platform::Transform& mover = Object("Mover");
    // Each case returns the step it added last and says where on the
    // sequence's timeline that step starts.
    struct Case {
        const char* what;
        std::function<platform::TweenPtr(platform::Sequence&)> steps;
        float duration;
        float lastStepStart;
    };
    const std::vector<Case> cases = {
        {"append after the wait",
         [&](platform::Sequence& s) { return TweenPack::DoMove(s, mover, {1, 0, 0}, 1, Kind::Append); }, 1.1f, 0.1f},
        {"join runs alongside the last step",
         [&](platform::Sequence& s) {
             TweenPack::DoMove(s, mover, {1, 0, 0}, 1, Kind::Append);
             return TweenPack::DoLocalMove(s, mover, {2, 0, 0}, 1, Kind::Join);
         },
         1.1f, 0.1f},
        {"counting time joined is appended",
         [&](platform::Sequence& s) {
             // Join is asked for, yet the count starts only after the move, at 0.1 + 1 = 1.1, and
             // the total is 1.1 + 2 = 3.1. A real join would start at 0.1 and end at 2.1.
             TweenPack::DoMove(s, mover, {1, 0, 0}, 1, Kind::Append);
             return TweenPack::DoCountingTime(s, 2, 0, Kind::Join);
         },
         3.1f, 1.1f},
        {"counting time prepended",
         [&](platform::Sequence& s) { return TweenPack::DoCountingTime(s, 2, 0, Kind::Prepend); }, 2.1f, 0},
        {"undefined kind 0 prepends",
         [&](platform::Sequence& s) {
             // The turn goes in front of the wait: it starts at 0 and the total is 0.5 + 0.1 =
             // 0.6.
             return TweenPack::DoRotate(s, mover, {0, 0, 720}, 0.5f, static_cast<Kind>(0));
         },
         0.6f, 0},
        {"shake and look-at append",
         [&](platform::Sequence& s) {
             // The wait of 0.1 and the shake of 0.3 put the look-at at 0.4, and its 0.2 brings the
             // total to 0.6.
             TweenPack::DoShake(s, mover, 0.3f, {1, 1, 0}, 10, 90, Kind::Append);
             return TweenPack::DoLookAt(s, mover, {0, 0, 5}, 0.2f, Kind::Append);
         },
         0.6f, 0.4f},
    };
    EXPECT_NEAR(TweenPack::GetEmptySequence()->Duration(), 0.1f, 1e-5f) << "empty sequence holds its 0.1 s wait";
    for (const Case& c : cases) {
        auto sequence = TweenPack::GetEmptySequence();
        platform::TweenPtr last = c.steps(*sequence);
        EXPECT_NEAR(sequence->Duration(), c.duration, 1e-5f) << c.what;
        // A step starting at S is 0.01 s in at S + 0.01; one starting later
        // is not reached yet, one starting earlier is further in.
        sequence->Goto(c.lastStepStart + 0.01f);
        EXPECT_NEAR(last->Elapsed(), 0.01f, 1e-4f) << c.what;
    }
}

TEST_F(TweenPackTest, EmptySequenceWaitsPausedThenPlaysTheMove) {
    platform::Transform& mover = Object("Mover");
    auto sequence = TweenPack::GetEmptySequence();
    TweenPack::DoLocalMove(*sequence, mover, {10, 0, 0}, 1, Kind::Append);
    Run(0.5f);
    EXPECT_EQ(mover.localPosition.x, 0) << "created paused";
    sequence->Play();
    Run(0.1f);
    EXPECT_EQ(mover.localPosition.x, 0) << "the 0.1 s wait comes first";
    Run(1.1f);
    EXPECT_FLOAT_EQ(mover.localPosition.x, 10);
    EXPECT_FALSE(sequence->IsActive()) << "killed once complete";
}

TEST_F(TweenPackTest, RotationTurnsPastAFullCircle) {
    platform::Transform& spinner = Object("Spinner");
    auto sequence = TweenPack::GetEmptySequence();
    // 450 is a full circle plus 90. After 0.6 s about half of the turn has run, the wait having
    // taken 0.1 s, and the angle must already exceed 90.
    TweenPack::DoRotate(*sequence, spinner, {0, 0, 450}, 1, Kind::Append);
    sequence->Play();
    Run(0.6f);
    EXPECT_GT(spinner.localEulerAngles.z, 90) << "a shortest-path turn to 90 never passes 90";
    Run(0.6f);
    EXPECT_NEAR(std::fmod(spinner.localEulerAngles.z, 360.0f), 90, 0.01f);
}

TEST_F(TweenPackTest, FinishedSequenceObjectsAreReusedOnlyWithoutHandles) {
    auto first = TweenPack::GetEmptySequence();
    // A raw pointer does not count as a handle; it is kept only to compare addresses.
    platform::Sequence* firstObject = first.get();
    first->Play();
    Run(0.2f);
    ASSERT_FALSE(first->IsActive());
    auto held = TweenPack::GetEmptySequence();
    EXPECT_NE(held.get(), firstObject) << "a handle to the finished sequence is still held";
    // With the last outside handle gone, the next request gets the same object back, made active
    // again, paused and 0.1 s long.
    first.reset();
    auto reused = TweenPack::GetEmptySequence();
    EXPECT_EQ(reused.get(), firstObject);
    EXPECT_TRUE(reused->IsActive());
    EXPECT_FALSE(reused->IsPlaying());
    EXPECT_NEAR(reused->Duration(), 0.1f, 1e-5f);
}

TEST_F(TweenPackTest, SafeModeKillsATweenWhoseStepThrows) {
    int calls = 0;
    platform::TweenPtr wait = TweenPack::GetEmptyTween(1, 1);
    wait->OnUpdate([&] {
        ++calls;
        throw std::runtime_error("broken step");
    });
    wait->Play();
    Run(0.1f);
    // Ten steps run but the callback is called once: the first throw kills the tween, and the
    // exception does not leave engine.Step.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wait->IsActive());
}

}  // namespace
}  // namespace quarnel::runtime
