// The particle component's simulation stepped by the engine's frames with a
// fixed delta, and the engine's timed destruction that ends one-shot effects.
#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::platform {
namespace {

constexpr float kFrame = 0.25f;

class ParticleSystemTest : public ::testing::Test {
protected:
    Engine engine{std::make_shared<ManualClock>()};

    ParticleSystem& AddSystem(GameObject* parent = nullptr) {
        return *engine.scene().CreateObject("fx", parent).AddComponent<ParticleSystem>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOnlyBetweenTheDelayAndTheEndOfItsDuration) {
    ParticleSystem& system = AddSystem();
    system.startDelay = 0.5f;
    system.duration = 1;
    system.emissionRate = 8;
    system.startLifetime = 10;
    struct Step {
        int frames;
        std::size_t particles;
        bool emitting;
    } steps[] = {
        {1, 0, true},   // 0.25 s: still delayed
        {1, 0, true},   // 0.50 s: the delay just ended
        {1, 2, true},   // 0.75 s: a quarter second at 8 a second
        {2, 6, true},   // 1.25 s
        {1, 8, false},  // 1.50 s: the duration ended
        {4, 8, false},  // nothing more after it
    };
    for (const Step& step : steps) {
        Frames(step.frames);
        EXPECT_EQ(system.particles().size(), step.particles) << "at " << system.time() << " s";
        EXPECT_EQ(system.isEmitting(), step.emitting) << "at " << system.time() << " s";
    }
    EXPECT_TRUE(system.isAlive()) << "its particles still live";
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& system = AddSystem();
    system.duration = 0.25f;
    system.emissionRate = 0;
    system.burstCount = 3;
    system.startLifetime = 0.5f;
    Frames(1);
    EXPECT_EQ(system.particles().size(), 3u) << "the burst comes at once";
    Frames(1);
    EXPECT_EQ(system.particles().size(), 3u);
    Frames(1);
    EXPECT_TRUE(system.particles().empty());
    EXPECT_FALSE(system.isAlive());
}

TEST_F(ParticleSystemTest, ALoopingSystemKeepsEmittingWithinItsCap) {
    ParticleSystem& system = AddSystem();
    system.loop = true;
    system.duration = 0.5f;
    system.emissionRate = 4;
    system.startLifetime = 100;
    system.maxParticles = 10;
    Frames(8);
    EXPECT_EQ(system.particles().size(), 8u) << "two seconds at 4 a second, past four cycles";
    Frames(8);
    EXPECT_EQ(system.particles().size(), 10u);
    EXPECT_TRUE(system.isEmitting());
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirVelocityAndBlendColourAndSizeOverLife) {
    ParticleSystem& system = AddSystem();
    system.emissionRate = 0;
    system.burstCount = 1;
    system.startLifetime = 2;
    system.velocity = {0, 10};
    system.startSpeed = 5;
    system.spreadAngle = 0;
    system.startColor = {1, 0, 0, 1};
    system.endColor = {0, 0, 1, 0};
    system.startSize = 2;
    system.endSize = 6;
    Frames(1);
    ASSERT_EQ(system.particles().size(), 1u);
    system.Simulate(1);
    const ParticleSystem::Particle& p = system.particles()[0];
    EXPECT_FLOAT_EQ(p.age, 1);
    EXPECT_NEAR(p.position.x, 0, 1e-4);
    EXPECT_FLOAT_EQ(p.position.y, 15) << "10 of base velocity plus 5 of speed along its heading, for one second";
    const Color half = system.ColorOf(p);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    EXPECT_FLOAT_EQ(system.SizeOf(p), 4);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameSpray) {
    auto spray = [&](int seed) {
        ParticleSystem& system = AddSystem();
        system.randomSeed = seed;
        system.emissionRate = 0;
        system.burstCount = 5;
        system.startSpeed = 10;
        system.Simulate(0.1f);
        std::vector<float> headings;
        for (const auto& p : system.particles()) headings.push_back(std::atan2(p.velocity.y, p.velocity.x));
        return headings;
    };
    const std::vector<float> first = spray(3);
    EXPECT_EQ(spray(3), first);
    EXPECT_NE(spray(4), first);
    EXPECT_NE(first[0], first[1]) << "a full spread sends them different ways";
}

TEST_F(ParticleSystemTest, FieldsRoundTripThroughSceneFiles) {
    ParticleSystem& system = AddSystem();
    system.ReadFields(nlohmann::json::parse(
        R"({"startDelay": 0.5, "duration": 2, "loop": true, "emissionRate": 12, "burstCount": 4, "maxParticles": 50,
            "startLifetime": 1.5, "startSpeed": 20, "spreadAngle": 45, "velocity": [1, 2],
            "startColor": [1, 0, 0, 1], "endColor": [0, 1, 0, 0], "startSize": 3, "endSize": 1, "randomSeed": 9})"));
    nlohmann::json written;
    system.WriteFields(written);
    ParticleSystem& copy = AddSystem();
    copy.ReadFields(written);
    EXPECT_EQ(copy.startDelay, 0.5f);
    EXPECT_EQ(copy.duration, 2.0f);
    EXPECT_TRUE(copy.loop);
    EXPECT_EQ(copy.emissionRate, 12.0f);
    EXPECT_EQ(copy.burstCount, 4);
    EXPECT_EQ(copy.maxParticles, 50);
    EXPECT_EQ(copy.startLifetime, 1.5f);
    EXPECT_EQ(copy.startSpeed, 20.0f);
    EXPECT_EQ(copy.spreadAngle, 45.0f);
    EXPECT_EQ(copy.velocity, (Vector2{1, 2}));
    EXPECT_EQ(copy.startColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(copy.endColor, (Color{0, 1, 0, 0}));
    EXPECT_EQ(copy.startSize, 3.0f);
    EXPECT_EQ(copy.endSize, 1.0f);
    EXPECT_EQ(copy.randomSeed, 9);
    EXPECT_THROW(copy.ReadFields(nlohmann::json::parse(R"({"loop": 3})")), FormatError);
}

TEST_F(ParticleSystemTest, TheOriginFollowsPlainTransformsUpToTheFirstUIRectangle) {
    GameObject& panel = engine.scene().CreateObject("panel");
    RectTransform& rect = panel.UseRectTransform();
    rect.anchoredPosition = {100, 50};
    GameObject& holder = engine.scene().CreateObject("holder", &panel);
    holder.transform().localPosition = {10, 20, 0};
    holder.transform().localScale = {2, 2, 1};
    ParticleSystem& system = AddSystem(&holder);
    system.transform().localPosition = {3, 4, 0};
    const Vector2 expected = rect.LocalToWorldMatrix().Apply({16, 28});
    EXPECT_EQ(expected, (Vector2{116, 78})) << "the panel is a root rectangle at its anchored position";
    EXPECT_EQ(system.ScreenOrigin(), expected);

    ParticleSystem& loose = AddSystem();
    loose.transform().localPosition = {7, 8, 0};
    EXPECT_EQ(loose.ScreenOrigin(), (Vector2{7, 8})) << "no UI rectangle above: its own position";
}

TEST_F(ParticleSystemTest, ATimedDestroyEndsTheObjectOnceItsGameTimeHasPassed) {
    GameObject& effect = engine.scene().CreateObject("effect");
    Ref<GameObject> handle(&effect);
    engine.Destroy(effect, 2.5f);
    Frames(9);
    EXPECT_TRUE(handle) << "2.25 s";
    Frames(1);
    EXPECT_FALSE(handle) << "2.5 s";

    GameObject& early = engine.scene().CreateObject("early");
    Ref<GameObject> gone(&early);
    engine.Destroy(early, 1);
    engine.Destroy(early);
    Frames(1);
    EXPECT_FALSE(gone);
    Frames(4);
    EXPECT_EQ(engine.scene().Find("early"), nullptr) << "the timed destroy of a gone object does nothing";
}

}  // namespace
}  // namespace quarnel::platform
