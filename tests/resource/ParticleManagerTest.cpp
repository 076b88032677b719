// Particle effects through the asset request queue: the effect cache, spawns
// under a parent or the common root, one-shot ends, stops and the switch.
#include "platform/assets/ObjectTemplate.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "resource/EffectAssetsFixture.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using platform::GameObject;
using platform::LogLevel;
using ParticleManagerTest = testing::EffectAssetsFixture;
using Particles = NeritParticleManager;

// The number is padded with zeros on the left to five places: 7 gains four, 12345 none. 65535, the
// largest 16-bit value, still fits that width.
TEST(ParticleAssetNames, TheIdIsWrittenInFiveDigits) {
    EXPECT_EQ(Particles::AssetNameOf(7), "Particle_00007");
    EXPECT_EQ(Particles::AssetNameOf(12345), "Particle_12345");
    EXPECT_EQ(Particles::AssetNameOf(65535), "Particle_65535");
}

TEST_F(ParticleManagerTest, AnUncachedEffectSpawnsInALaterFrameACachedOneInTheSameCall) {
    GameObject& parent = engine->scene().CreateObject("hero");
    // The count below must be read before any frame runs. Play only queues a request for an
    // uncached effect, so the spawn has to wait for the delivery.
    Particles::Play(7, &parent, {5, 6, 0});
    EXPECT_EQ(Live(7), 0u) << "the effect is still on its way";
    ASSERT_TRUE(RunUntil([&] { return Live(7) == 1; }));
    ASSERT_TRUE(Particles::particleCache.contains(7));

    // The position differs from the first play's, so the check on localPosition proves that this
    // call's own argument reached the instance.
    Particles::Play(7, &parent, {1, 2, 0});
    ASSERT_EQ(Live(7), 2u) << "spawned in the call";
    // Instances are kept in spawn order, so index 1 is the second play and index 0 the one that
    // waited for the asset.
    Particles* second = Particles::particleTable.at(7)[1].get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->particleId, 7);
    GameObject& instance = *second->gameObject();
    EXPECT_EQ(instance.name(), "Particle_00007");
    EXPECT_EQ(instance.parent(), &parent);
    EXPECT_EQ(instance.transform().localPosition, (platform::Vector3{1, 2, 0}));
    EXPECT_EQ(instance.transform().localScale, (platform::Vector3{1, 1, 1}));
    EXPECT_NE(instance.GetComponentInChildren<platform::ParticleSystem>(), nullptr);
    // Two plays but one open: the second was served from particleCache.
    EXPECT_EQ(Opens("fx"), 1u);
}

TEST_F(ParticleManagerTest, AnEffectWithoutAParentGoesUnderTheCommonRoot) {
    // Used without a receiver, Load merely fills the cache, so that the Play below spawns in its
    // own call and can be checked without running a frame.
    Particles::Load(7, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Particles::particleCache.contains(7); }));
    Particles::Play(7, nullptr);
    ASSERT_EQ(Live(7), 1u);
    GameObject& root = Particles::particleRoot();
    EXPECT_EQ(root.name(), "NeritParticleManager");
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(Particles::particleTable.at(7)[0]->gameObject()->parent(), &root);
    EXPECT_EQ(&Particles::particleRoot(), &root) << "made once";
}

TEST_F(ParticleManagerTest, AOneShotEffectEndsAfterItsLongestDelayAndDuration) {
    // Cached from the store at the engine's start, so that quarter-second
    // frames add up to the deadline exactly.
    ASSERT_EQ(engine->time(), 0);
    // The handler fills particleCache itself, which leaves no frames spent on loading. A quarter
    // second is an exact binary fraction, so ten of them sum to 2.5 without rounding.
    R::instance().LoadLocalResource("Particle_00007", "", AssetRequestHandler::Of(
        [](const std::string&, platform::Object* asset, const std::any&) {
            Particles::particleCache[7] = dynamic_cast<platform::ObjectTemplate*>(asset);
        }, {}));
    // at() throws when the handler has not run by now, and a null entry means the asset was no
    // ObjectTemplate.
    ASSERT_TRUE(Particles::particleCache.at(7));
    Particles::Play(7, nullptr);
    ASSERT_EQ(Live(7), 1u);
    // The Ref turns false once the object is destroyed, so it can be asked after the deadline,
    // when a plain pointer would dangle.
    platform::Ref<GameObject> instance(Particles::particleTable.at(7)[0]->gameObject());
    auto* system = instance->GetComponentInChildren<platform::ParticleSystem>();
    // One second in, the delay of 0.5 s is over and particles must exist. Five more frames reach
    // 2.25 s, the last frame before the deadline, and one more reaches 2.5 s.
    QuarterSeconds(4);
    EXPECT_GT(system->particles().size(), 0u) << "its systems run in the frames";
    QuarterSeconds(5);
    EXPECT_TRUE(instance) << "2.25 s after the spawn";
    QuarterSeconds(1);
    EXPECT_FALSE(instance) << "2.5 s: the delay of 0.5 s and the duration of 2 s";
    EXPECT_EQ(Live(7), 0u) << "a destroyed instance leaves its list";
}

TEST_F(ParticleManagerTest, ALoopingEffectLivesUntilStopped) {
    Particles::PlayLoop(8, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Live(8) == 1; }));
    // Ten seconds, four times the life of the one-shot effect in the test above.
    QuarterSeconds(40);
    EXPECT_EQ(Live(8), 1u);
    EXPECT_EQ(InScene("Particle_00008"), 1u);
    // The list is empty as soon as Stop returns. The scene is asked a frame later, once the
    // destruction has had time to take effect.
    Particles::Stop(8);
    EXPECT_EQ(Live(8), 0u);
    QuarterSeconds(1);
    EXPECT_EQ(InScene("Particle_00008"), 0u);
}

TEST_F(ParticleManagerTest, StopsByIdAndParentLeaveTheOthers) {
    Particles::PreLoad(7);
    Particles::PreLoad(8);
    ASSERT_TRUE(RunUntil([&] { return Particles::particleCache.size() == 2; }));
    GameObject& a = engine->scene().CreateObject("a");
    GameObject& b = engine->scene().CreateObject("b");
    // The order a, b, a puts the survivor between two instances to be removed, so erasing must
    // neither skip an entry nor take a neighbour.
    for (GameObject* parent : {&a, &b, &a}) Particles::PlayLoop(7, parent);
    Particles::PlayLoop(8, &a);

    Particles::Stop(7, &a);
    ASSERT_EQ(Live(7), 1u);
    EXPECT_EQ(Particles::particleTable.at(7)[0]->gameObject()->parent(), &b);
    EXPECT_EQ(Live(8), 1u) << "another id under the same parent stays";
    QuarterSeconds(1);
    // The child left under a is effect 8; both instances of effect 7 are gone from the scene too.
    EXPECT_EQ(a.children().size(), 1u);

    Particles::Stop();
    EXPECT_EQ(Live(7) + Live(8), 0u);
    QuarterSeconds(1);
    EXPECT_EQ(InScene("Particle_00007") + InScene("Particle_00008"), 0u);
}

TEST_F(ParticleManagerTest, SwitchingOffRemovesEveryEffectAndIgnoresPlaysUntilOn) {
    Particles::PreLoad(8);
    ASSERT_TRUE(RunUntil([&] { return Particles::particleCache.contains(8); }));
    Particles::PlayLoop(8, nullptr);
    Particles::Play(8, nullptr);
    ASSERT_EQ(Live(8), 2u);

    Particles::SwitchParticle(false);
    EXPECT_EQ(Live(8), 0u);
    Particles::PlayLoop(8, nullptr);
    // Effect 7 was never cached, so a play that got through would show up as a queued request,
    // while the cached 8 would spawn at once.
    Particles::Play(7, nullptr);
    EXPECT_EQ(Live(8), 0u);
    EXPECT_TRUE(R::instance().assetRequests.empty()) << "a play while off asks for nothing";
    QuarterSeconds(2);
    EXPECT_EQ(InScene("Particle_00008"), 0u);
    EXPECT_EQ(Live(7), 0u);

    Particles::SwitchParticle(true);
    // Spawning in the call shows that the cached effect outlived the switch; only the instances
    // were removed.
    Particles::PlayLoop(8, nullptr);
    EXPECT_EQ(Live(8), 1u);
}

TEST_F(ParticleManagerTest, LoadHandsTheEffectOverNowWhenCachedOtherwiseOnDelivery) {
    std::vector<std::pair<std::string, platform::Object*>> received;
    auto record = [&](const std::string& name, platform::Object* effect) { received.emplace_back(name, effect); };
    Particles::Load(7, record);
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].first, "Particle_00007");
    EXPECT_NE(dynamic_cast<platform::ObjectTemplate*>(received[0].second), nullptr);
    Particles::Load(7, record);
    ASSERT_EQ(received.size(), 2u) << "from the cache, in the call";
    EXPECT_EQ(received[1].second, received[0].second);
}

TEST_F(ParticleManagerTest, AMissingEffectSpawnsNothing) {
    Particles::Play(9, nullptr);
    // Waiting for the log line as well as for the idle queue makes sure the request has failed
    // before the absence checks below, which would also hold before any answer.
    ASSERT_TRUE(RunUntil([&] { return Idle() && log.Contains(LogLevel::Error, "Particle_00009"); }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"Particle_00009\" Fail !! Asset Not Found In Bundle."));
    EXPECT_EQ(Live(9), 0u);
    // A failure leaves no entry, not even a null one.
    EXPECT_FALSE(Particles::particleCache.contains(9));
}

TEST_F(ParticleManagerTest, AnInstanceGoneWithItsParentLeavesItsList) {
    Particles::PreLoad(8);
    ASSERT_TRUE(RunUntil([&] { return Particles::particleCache.contains(8); }));
    GameObject& parent = engine->scene().CreateObject("panel");
    Particles::PlayLoop(8, &parent);
    // A second instance under the common root shows that only the one below the destroyed parent
    // is dropped.
    Particles::PlayLoop(8, nullptr);
    engine->Destroy(parent);
    QuarterSeconds(1);
    ASSERT_EQ(Live(8), 1u);
    EXPECT_EQ(Particles::particleTable.at(8)[0]->gameObject()->parent(), &Particles::particleRoot());
}

}  // namespace
}  // namespace quarnel
