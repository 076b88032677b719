/*
 * Checks the role controller, which picks an animation from a character's state and draws its
 * frames into a texture. ChooseAnimation turns flags, trigger and direction into an animation
 * number; Update draws the current frame once its due time has come and moves on, and setters that
 * change something clear that time so the change shows at the next Update. A table of states
 * covers the choice without pictures, and a fixture with a small archive covers the drawing.
 * UpdateJMP has to build the character before colours can be tinted, and the tests call Update by
 * hand after moving the clock.
 */
#include "sprite/RoleController.h"

#include "platform/core/Error.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "sprite/characters/CharacterArchive.h"

#include <gtest/gtest.h>

namespace quarnel::sprite {
namespace {

using test::Filled;
using test::Layer;
using test::Put;

// One row of the table: the character's state, and the animation number that ChooseAnimation must
// give for it.
struct StateCase {
    const char* name;
    bool inBattle, isDead, isJumping, isRiding, isMoving, isSitting;
    EAnimationTrigger trigger;
    int direction;
    int expected;
};

class RoleControllerChoiceTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(RoleControllerChoiceTest, TheFirstRuleThatAppliesNamesTheAnimation) {
    const StateCase& c = GetParam();
    // A bare controller is enough, since choosing reads the state alone and needs no built
    // character.
    RoleController role;
    role.inBattle = c.inBattle;
    role.isDead = c.isDead;
    role.isJumping = c.isJumping;
    role.isRiding = c.isRiding;
    role.isMoving = c.isMoving;
    role.isSitting = c.isSitting;
    role.animationTrigger = c.trigger;
    role.direction = c.direction;
    EXPECT_EQ(role.ChooseAnimation(), c.expected);
}

using T = EAnimationTrigger;
// Most animations are a base plus the direction: standing is 8 + 4 = 12, riding 18 + 3 = 21,
// battle idle 16 + 1 = 17. Sitting is not, as direction 3 gives 47 and 7 gives 49. Out of battle
// the order is sitting, riding, moving, greeting, standing; in battle it is dead, jumping,
// trigger, idle, and flags of the other group have no effect. The row names become test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, RoleControllerChoiceTest,
    ::testing::Values(
        // name, battle, dead, jump, ride, move, sit, trigger, direction, animation
        StateCase{"standing", false, false, false, false, false, false, T::None, 4, 12},
        StateCase{"walking", false, false, false, false, true, false, T::None, 3, 3},
        StateCase{"sitting", false, false, false, false, false, true, T::None, 3, 47},
        StateCase{"sittingBeatsRiding", false, false, false, true, true, true, T::None, 7, 49},
        StateCase{"ridingBeatsMoving", false, false, false, true, true, false, T::None, 3, 21},
        StateCase{"movingBeatsGreeting", false, false, false, false, true, false, T::Hello, 2, 2},
        StateCase{"greeting", false, false, false, false, false, false, T::Hello, 5, 55},
        StateCase{"battleTriggerOutOfBattle", false, false, false, false, false, false, T::Block, 1, 9},
        StateCase{"deadOutOfBattleStands", false, true, true, false, false, false, T::None, 0, 8},
        StateCase{"battleIdle", true, false, false, false, false, false, T::None, 1, 17},
        StateCase{"deadBeatsJumping", true, true, true, false, false, false, T::Block, 1, 27},
        StateCase{"jumpingBeatsTrigger", true, false, true, false, false, false, T::Hit, 0, 32},
        StateCase{"block", true, false, false, false, false, false, T::Block, 1, 29},
        StateCase{"hit", true, false, false, false, false, false, T::Hit, 0, 30},
        StateCase{"oneHand", true, false, false, false, false, false, T::OneHandAttack, 1, 35},
        StateCase{"twoHand", true, false, false, false, false, false, T::TwoHandAttack, 0, 38},
        StateCase{"magic", true, false, false, false, false, false, T::MagicAttack, 1, 43},
        StateCase{"range", true, false, false, false, false, false, T::RangeAttack, 0, 44},
        StateCase{"greetingInBattleIsIdle", true, false, false, false, false, false, T::Hello, 0, 16},
        StateCase{"ridingInBattleIsIdle", true, false, false, true, true, true, T::None, 1, 17}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

constexpr std::uint16_t BODY = 1001;
constexpr std::uint16_t HAIR = 1502;

// Frame f of every animation is one colour: palette entry 20 + f (red channel 20 + f).
std::vector<BmpPtr> Frames(int count) {
    std::vector<BmpPtr> frames;
    for (int f = 0; f < count; ++f) frames.push_back(Filled(4, 4, static_cast<std::uint8_t>(20 + f)));
    return frames;
}

class RoleControllerTest : public ::testing::Test {
protected:
    // The archive is published before UpdateJMP, which loads the body from it. The frame counts
    // matter to the tests: 2 for animations 8, 10, 17 and 29, and 3 for 27. Other animations have
    // no body frames.
    RoleControllerTest() : clock(std::make_shared<platform::ManualClock>()), engine(clock) {
        auto body = Layer(ERolePart::Body, BODY);
        Put(*body, 8, Frames(2));
        Put(*body, 10, Frames(2));
        Put(*body, 17, Frames(2));
        Put(*body, 27, Frames(3));
        Put(*body, 29, Frames(2));
        archive.Add(ERolePart::Body, BODY, *body);
        auto hair = Layer(ERolePart::Hair, HAIR);
        Put(*hair, 8, {test::Frame(4, 4, 0, 0, 2, 1, {70, 70})});
        archive.Add(ERolePart::Hair, HAIR, *hair);
        archive.Publish();
        role.bodyId = BODY;
        role.UpdateJMP();
    }
    // Advances the clock past the next frame and runs the controller.
    void Tick() {
        // 0.2 s is the time one frame lasts, so each Tick makes the next frame due. The controller
        // is not part of the scene, which is why Update is called here.
        clock->Advance(0.2);
        engine.Step(0.2f);
        role.Update();
    }
    // The red channel of the bottom-left pixel: 20 + the frame drawn.
    int ShownFrame() const { return role.texture->rawData().at(0) - 20; }

    test::CharacterArchive archive;
    std::shared_ptr<platform::ManualClock> clock;
    platform::Engine engine;
    RoleController role;
};

TEST_F(RoleControllerTest, UpdateJmpComposesThePartsCopiesThePaletteAndMakesAnRgbTexture) {
    ASSERT_TRUE(role.jmp);
    ASSERT_TRUE(role.texture);
    EXPECT_EQ(role.texture->width(), 4);
    EXPECT_EQ(role.texture->height(), 4);
    EXPECT_EQ(role.texture->formatCode(), static_cast<int>(platform::TextureFormat::RGB24));
    EXPECT_EQ(role.texture->filterMode(), platform::FilterMode::Point);
    EXPECT_EQ(role.colorTable[20], VasheColor(20, 100, 190));

    const platform::Texture2DPtr before = role.texture;
    role.hairId = HAIR;
    role.UpdateJMP();
    EXPECT_NE(role.texture, before) << "a rebuild makes a new texture";
    // 70 is the value of the hair's pixels, so the controller's copy of the palette now covers the
    // hair as well.
    EXPECT_EQ(role.colorTable[70], VasheColor(70, 100, 165));
}

TEST_F(RoleControllerTest, WithoutABodyTheCharacterStaysAsItWas) {
    const JmpPtr before = role.jmp;
    // An id of 0 and an id that the archive does not have, 4444, end the same way: UpdateJMP keeps
    // the character built before, and the hair alone cannot replace it.
    role.bodyId = 0;
    role.hairId = HAIR;
    role.UpdateJMP();
    EXPECT_EQ(role.jmp, before);
    role.bodyId = 4444;
    role.UpdateJMP();
    EXPECT_EQ(role.jmp, before);
}

TEST_F(RoleControllerTest, FramesStepEveryFifthOfASecondAndLoop) {
    role.Update();
    EXPECT_EQ(role.animationId, 8);
    EXPECT_EQ(ShownFrame(), 0);
    clock->Advance(0.1);
    engine.Step(0.1f);
    role.Update();
    // The first Update drew frame 0 and moved the counter on to 1, due 0.2 s later; at 0.1 s
    // Update leaves it there. The ticks then draw 1, 0 and 1, as the animation has two frames.
    EXPECT_EQ(role.animationFrame, 1) << "not due yet";
    for (int expected : {1, 0, 1}) {
        Tick();
        EXPECT_EQ(ShownFrame(), expected);
    }
}

TEST_F(RoleControllerTest, ABattleActionPlaysOnceThenTheIdleAnimationReturns) {
    role.SetInBattle(true);
    role.SetDirection(1);
    // Block in direction 1 is animation 29, which has two frames. Update draws the first and the
    // next Tick the last, which also clears the trigger and sets the frame back to 0, so the Tick
    // after that chooses idle, 16 + 1 = 17.
    role.Block();
    role.Update();
    EXPECT_EQ(role.animationId, 29);
    Tick();
    EXPECT_EQ(role.animationId, 29);
    EXPECT_EQ(role.animationTrigger, EAnimationTrigger::None) << "the last frame ends the action";
    EXPECT_EQ(role.animationFrame, 0);
    Tick();
    EXPECT_EQ(role.animationId, 17);
}

TEST_F(RoleControllerTest, ADeadCharacterKeepsAskingPastTheEndAndShowsTheLastFrame) {
    role.SetInBattle(true);
    role.SetDirection(1);
    role.SetIsDead(true);
    role.Update();
    // The counter is 1 after the first Update and grows by one with each Tick, up to 5. Animation
    // 27 has frames 0 to 2, so the picture is held at 2 while the counter runs on.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(role.animationId, 27);
    EXPECT_EQ(role.animationFrame, 5);
    EXPECT_EQ(ShownFrame(), 2);
}

TEST_F(RoleControllerTest, AnUnchangedStateChangesNothingAndAChangedOneRestartsAtOnce) {
    role.Update();
    Tick();
    const double due = role.animationTime;
    role.SetIsMoving(false);
    role.SetInBattle(false);
    EXPECT_EQ(role.animationTime, due);
    // The counter is 0 because the Tick drew the last of two frames and wrapped, not because of
    // the setters. The unchanged due time is what shows that they did nothing.
    EXPECT_EQ(role.animationFrame, 0);
    role.Update();
    role.SetIsMoving(true);
    EXPECT_EQ(role.animationFrame, 0);
    // A due time of 0 lies in the past, so the next Update draws without waiting.
    EXPECT_EQ(role.animationTime, 0);
    role.Update();
    const double movingDue = role.animationTime;
    role.SetIsMoving(true);
    EXPECT_EQ(role.animationTime, movingDue);
}

TEST_F(RoleControllerTest, AnotherDirectionRedrawsAtOnceFromTheCurrentFrame) {
    role.Update();
    EXPECT_EQ(role.animationFrame, 1);
    const double due = role.animationTime;
    role.SetDirection(0);
    EXPECT_EQ(role.animationTime, due);
    // Turning clears the due time but keeps the frame number, unlike a change of state, which
    // starts again at frame 0. The character therefore goes on in step: animation 8 + 2 = 10,
    // frame 1.
    role.SetDirection(2);
    EXPECT_EQ(role.animationTime, 0);
    EXPECT_EQ(role.animationFrame, 1);
    role.Update();
    EXPECT_EQ(role.animationId, 10);
    EXPECT_EQ(ShownFrame(), 1);
}

TEST_F(RoleControllerTest, ARightFacingDirectionWithoutFramesDrawsItsSourceFlipped) {
    // Direction 6 asks for 8 + 6 = 14, which has no frames here, so the frames of 10, direction 2,
    // are drawn flipped. animationId stays 14, while the length of the loop comes from the two
    // frames of 10.
    role.SetDirection(6);
    role.Update();
    EXPECT_EQ(role.animationId, 14);
    EXPECT_TRUE(role.mirrored) << "14 is drawn from 10";
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(role.animationFrame, 1);
    Tick();
    EXPECT_EQ(ShownFrame(), 1);
    EXPECT_EQ(role.animationFrame, 0) << "the source's two frames loop";
    role.SetDirection(4);
    role.Update();
    EXPECT_FALSE(role.mirrored);
}

TEST_F(RoleControllerTest, TriggersRestartTheAnimation) {
    role.Update();
    // The first Update left the counter at 1, so finding it at 0 afterwards shows the restart.
    // Greeting in direction 0 is animation 50, and the number is chosen although the fixture has
    // no frames for it.
    role.Hello();
    EXPECT_EQ(role.animationTrigger, EAnimationTrigger::Hello);
    EXPECT_EQ(role.animationFrame, 0);
    EXPECT_EQ(role.animationTime, 0);
    role.Update();
    EXPECT_EQ(role.animationId, 50);
}

TEST_F(RoleControllerTest, ColorTintStartsFromTheUntintedPaletteEachTime) {
    // 4 leaves a channel alone and each step is worth 25: red 20 + 50 = 70, blue 190 - 50 = 140.
    role.ColorTint(EColorPart::Helm, 6, 4, 2);
    // Entry 20 (drawn by the body) is (20, 100, 190) untinted: +2 steps red, none green, -2 steps blue.
    EXPECT_EQ(role.colorTable[20], VasheColor(70, 100, 140));
    role.ColorTint(EColorPart::Helm, 5, 4, 4);
    // Red is 20 + 25 = 45. Had the second tint been added to the first, it would be 70 + 25 = 95.
    // The untinted colours remain in jmp's own table, which ColorTint leaves unchanged.
    EXPECT_EQ(role.colorTable[20], VasheColor(45, 100, 190));
    EXPECT_EQ(role.jmp->colorTable[20], VasheColor(20, 100, 190));
}

TEST(RoleControllerWithoutCharacterTest, TintingBeforeABuildIsAnError) {
    RoleController role;
    // No character has been built, so there is no untinted palette to start from and ColorTint
    // throws. The controller's own table has its 256 entries from the start.
    EXPECT_THROW(role.ColorTint(EColorPart::Hair, 4, 4, 4), platform::StateError);
    EXPECT_EQ(role.colorTable.size(), 256u);
}

}  // namespace
}  // namespace quarnel::sprite
