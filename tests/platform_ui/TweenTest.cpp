/*
 * Moves tweens forward in fixed small frames and checks the values they write to transforms at
 * chosen times. A test creates a tween, which starts by itself unless paused, then calls Run and
 * compares the target with the easing curve's value at that moment. The tween manager is global,
 * so the fixture empties it after each test.
 */
#include "UiFixture.h"

#include "platform/core/Error.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace quarnel::platform {
namespace {

class TweenTest : public testing::UiFixture {
protected:
    // Runs before the base fixture is torn down, so no tween is left holding a target that has
    // gone, and the next test starts with a count of zero.
    ~TweenTest() override { TweenManager::KillAll(); }
    void Run(float seconds, float step = 0.01f) {
        // The small slack absorbs rounding in the summed steps, which could otherwise add a frame:
        // 0.5 s at 0.01 gives 50 frames.
        for (float t = 0; t < seconds - 1e-4f; t += step) Frame(step);
    }
    Transform& Object(const char* name = "Mover") { return scene().CreateObject(name).transform(); }
};

TEST_F(TweenTest, LocalMoveEasesToItsTargetAndAutoKills) {
    Transform& t = Object();
    t.localPosition = {0, 0, 0};
    bool completed = false;
    TweenPtr tween = Tweens::DOLocalMove(t, {100, 0, 0}, 1);
    tween->OnComplete([&] { completed = true; });
    // Taken after creation, so it includes this tween and must drop by one when the tween ends.
    std::size_t active = TweenManager::activeCount();
    Run(0.5f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(t.localPosition.x, 75, 0.5);  // the default out-quad ease is 3/4 of the way at half time
    Run(0.6f);
    EXPECT_FLOAT_EQ(t.localPosition.x, 100);
    EXPECT_TRUE(completed);
    // The shared pointer keeps the finished tween alive, so it can still be asked after the
    // manager has let go of it.
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(TweenManager::activeCount(), active - 1);
}

TEST_F(TweenTest, PressScaleUpAndBackOverATenthOfASecond) {
    Transform& t = Object("Button");
    Tweens::DOScale(t, Vector3{1.1f, 1.1f, 1.1f}, 0.1f);
    Run(0.05f);
    // At half time the eased scale is 1 + 0.1 * 0.75 = 1.075; linear easing would only reach 1.05.
    EXPECT_GT(t.localScale.x, 1.05f);
    EXPECT_LT(t.localScale.x, 1.1f);
    Run(0.06f);
    EXPECT_EQ(t.localScale, (Vector3{1.1f, 1.1f, 1.1f}));
    // A single number scales all three axes alike.
    Tweens::DOScale(t, 1, 0.1f);
    Run(0.11f);
    EXPECT_EQ(t.localScale, (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, PausedAtCreationWaitsForPlayAndDelaysCount) {
    Transform& t = Object();
    TweenPtr tween = Tweens::DOLocalMove(t, {10, 0, 0}, 0.2f);
    tween->SetEase(Ease::Linear).Pause();
    // Longer than the tween's 0.2 s, so it would have finished had the pause not held.
    Run(0.5f);
    EXPECT_EQ(t.localPosition.x, 0);
    tween->SetDelay(0.1f).Play();
    Run(0.2f);
    // Of the 0.2 s since Play, 0.1 is delay and 0.1 is half the move. A frame moves 0.5, so the
    // tolerance allows for being one frame off.
    EXPECT_NEAR(t.localPosition.x, 5, 0.6);
    Run(0.2f);
    EXPECT_FLOAT_EQ(t.localPosition.x, 10);
}

TEST_F(TweenTest, SequenceDurationsForAppendJoinAndPrepend) {
    Transform& t = Object();
    auto sequence = Tweens::CreateSequence();
    // Paused so that only the Goto calls below move its time.
    sequence->Pause();
    // The setter does nothing: such a tween only takes up time.
    auto wait = Tweens::To([] { return 5.0f; }, [](float) {}, 0, 0.1f);
    sequence->Append(wait);
    sequence->Append(Tweens::DOMove(t, {1, 2, 0}, 1));
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.1f);
    // Starts together with the step appended last, at 0.1, and ends with it at 1.1, so the total
    // stays the same.
    sequence->Join(Tweens::DOLocalRotate(t, {0, 0, 90}, 1));
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.1f);
    sequence->Append(Tweens::To([] { return 0.0f; }, [](float) {}, 0, 2));
    EXPECT_FLOAT_EQ(sequence->Duration(), 3.1f);
    auto prepended = Tweens::To([] { return 0.0f; }, [](float) {}, 0, 0.5f);
    // Shifts everything already in the sequence by 0.5 s: 3.1 becomes 3.6.
    sequence->Prepend(prepended);
    EXPECT_FLOAT_EQ(sequence->Duration(), 3.6f);
    // A join after a prepend runs alongside the prepended step.
    auto joined = Tweens::To([] { return 0.0f; }, [](float) {}, 0, 0.25f);
    sequence->Join(joined);
    EXPECT_FLOAT_EQ(sequence->Duration(), 3.6f);
    // The prepended step starts at 0 and pushed the first wait to 0.5 s.
    sequence->Goto(0.01f);
    EXPECT_NEAR(prepended->Elapsed(), 0.01f, 1e-4f);
    EXPECT_NEAR(joined->Elapsed(), 0.01f, 1e-4f);
    EXPECT_EQ(wait->Elapsed(), 0);
    sequence->Goto(0.51f);
    // The wait now starts at 0.5, so at 0.51 it is 0.01 s in.
    EXPECT_NEAR(wait->Elapsed(), 0.01f, 1e-4f);
    EXPECT_EQ(TweenManager::activeCount(), 1u);  // nested tweens left the timeline
}

TEST_F(TweenTest, SequenceRunsStepsInTurnFromWhereTheLastEnded) {
    Transform& t = Object();
    auto sequence = Tweens::CreateSequence();
    auto first = Tweens::DOLocalMove(t, {10, 0, 0}, 0.5f);
    // The second move takes its start from where the first ended, so x stays at 10 while y climbs.
    auto second = Tweens::DOLocalMove(t, {10, 20, 0}, 0.5f);
    first->SetEase(Ease::Linear);
    second->SetEase(Ease::Linear);
    std::vector<std::string> calls;
    sequence->Append(first).Append(second).AppendCallback([&] { calls.push_back("end"); });
    sequence->OnComplete([&] { calls.push_back("complete"); });
    Run(0.25f);
    EXPECT_NEAR(t.localPosition.x, 5, 0.3);
    EXPECT_EQ(t.localPosition.y, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(t.localPosition.x, 10);
    // 0.75 s in, the second step is halfway: y is 10 of 20.
    EXPECT_NEAR(t.localPosition.y, 10, 0.5);
    Run(0.3f);
    EXPECT_EQ(t.localPosition, (Vector3{10, 20, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "complete"}));
    EXPECT_FALSE(sequence->IsActive());
    // The tween has already been a step of another sequence, so it is refused.
    EXPECT_THROW(Tweens::CreateSequence()->Append(first), StateError);
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsKilledQuietly) {
    Transform& t = Object();
    TweenPtr tween = Tweens::DOLocalMove(t, {10, 0, 0}, 1);
    Run(0.1f);
    engine.Destroy(*t.gameObject());
    // The kill shows after further frames. From here on t is dangling, so only the tween is
    // examined.
    Run(0.1f);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, RotationModesJumpAndShake) {
    Transform& spinner = Object("Spinner");
    // This mode keeps the full two turns, so half time is 360 and the end 720, not wrapped to 0.
    Tweens::DOLocalRotate(spinner, {0, 0, 720}, 1, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
    Transform& turner = Object("Turner");
    turner.localEulerAngles = {0, 0, 350};
    // From 350 to 10 the short way is 20 degrees forward, so it ends at 370 and not at 10.
    Tweens::DOLocalRotate(turner, {0, 0, 10}, 1)->SetEase(Ease::Linear);
    Transform& jumper = Object("Jumper");
    // Two hops in 1 s take 0.5 s each: the top is at 0.25 s and the landing at 0.5 s, while x
    // moves evenly.
    Tweens::DOJump(jumper, {100, 0, 0}, 50, 2, 1)->SetEase(Ease::Linear);
    Transform& shaker = Object("Shaker");
    shaker.localPosition = {5, 5, 0};
    Tweens::DOShakePosition(shaker, 1, {10, 10, 0});
    Run(0.25f);
    EXPECT_NEAR(jumper.localPosition.y, 50, 0.5);  // top of the first hop
    EXPECT_NEAR(jumper.localPosition.x, 25, 0.5);
    Run(0.25f);
    EXPECT_NEAR(spinner.localEulerAngles.z, 360, 1);
    EXPECT_NEAR(turner.localEulerAngles.z, 360, 0.5);  // the short way through 0
    EXPECT_NEAR(jumper.localPosition.y, 0, 0.5);
    EXPECT_NE(shaker.localPosition, (Vector3{5, 5, 0}));
    Run(0.51f);
    EXPECT_FLOAT_EQ(spinner.localEulerAngles.z, 720);
    EXPECT_FLOAT_EQ(turner.localEulerAngles.z, 370);
    EXPECT_EQ(jumper.localPosition, (Vector3{100, 0, 0}));
    // A shake only wanders around its start and has to end exactly there.
    EXPECT_EQ(shaker.localPosition, (Vector3{5, 5, 0}));
}

TEST_F(TweenTest, UiMovesAndLoops) {
    RectTransform& rt = Box("Panel", {100, 100, 50, 50}).UseRectTransform();
    Tweens::DOAnchorPos(rt, {0, 0}, 0.1f);
    Run(0.11f);
    EXPECT_EQ(rt.anchoredPosition, (Vector2{0, 0}));
    // World moves of a UI object are in canvas units: its pivot goes there.
    Tweens::DOMove(rt, {400, 300, 0}, 0.1f);
    Run(0.11f);
    auto corners = rt.GetWorldCorners();
    // Corner 0 meets the target because the box has its pivot at that corner.
    EXPECT_EQ(corners[0], (Vector2{400, 300}));

    Transform& t = Object();
    // Two yoyo loops are one trip out and one back, 0.2 s in all: 10 at 0.1 s, 5 at 0.15 s and 0
    // at the end.
    Tweens::DOLocalMove(t, {10, 0, 0}, 0.1f)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Run(0.1f);
    EXPECT_NEAR(t.localPosition.x, 10, 0.01);
    Run(0.05f);
    EXPECT_NEAR(t.localPosition.x, 5, 0.01);
    Run(0.06f);
    EXPECT_FLOAT_EQ(t.localPosition.x, 0);
}

}  // namespace
}  // namespace quarnel::platform
