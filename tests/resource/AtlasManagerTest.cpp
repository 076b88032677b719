// The atlas manager over the "Atlas" asset of the request queue: lookups
// before and after it arrives, the first sprite of a name, and the archive
// kept under the lock "UI".
#include "platform/assets/TextAsset.h"
#include "platform/core/Error.h"
#include "resource/EffectAssetsFixture.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using platform::LogLevel;
using AtlasManagerTest = testing::EffectAssetsFixture;
using Atlas = NeritAtlasManager;

// Initialize only starts the request. The flag and the sprite table are filled when the asset is
// delivered in a later frame, so a lookup right after the call gets null rather than waiting.
// RunUntil supplies the frames that the delivery needs.
TEST_F(AtlasManagerTest, LookupsFindNothingBeforeTheAssetArrivesAndItsSpritesAfter) {
    Atlas::Initialize();
    EXPECT_FALSE(Atlas::initialized);
    EXPECT_EQ(Atlas::Get("Common", "ok"), nullptr);
    ASSERT_TRUE(RunUntil([] { return Atlas::initialized; }));

    platform::Sprite* ok = Atlas::Get("Common", "ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->name(), "ok");
    EXPECT_EQ(ok->rect(), (platform::Rect{0, 0, 1, 1})) << "the first sprite of a name wins";
    EXPECT_EQ(ok->texture()->GetPixel(0, 0), (platform::Color{1, 0, 0, 1}));
    platform::Sprite* icon = Atlas::Get("Icons", "ok");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rect(), (platform::Rect{1, 0, 1, 1})) << "each atlas has its own names";
    EXPECT_EQ(Atlas::Get("Common", "wide")->rect().width, 2);
    EXPECT_EQ(Atlas::Get("Common", "missing"), nullptr) << "a listed atlas, an unlisted sprite";
    EXPECT_EQ(Atlas::Get("Other", "ok"), nullptr);
    ASSERT_TRUE(Atlas::instance);
    // The two containers keep one entry each per sprite, so their sizes must match. The lookups
    // above reach three distinct sprites, Common/ok, Common/wide and Icons/ok, yet the count is 4,
    // so the containers hold an entry beyond those three.
    EXPECT_EQ(Atlas::instance->atlasNames.size(), Atlas::instance->sprites.size());
    EXPECT_EQ(Atlas::instance->sprites.size(), 4u);
}

TEST_F(AtlasManagerTest, TheArchiveStaysOpenUnderTheLockUIUntilItIsReleased) {
    Atlas::Initialize();
    ASSERT_TRUE(RunUntil([] { return Atlas::initialized; }));
    // These frames give an idle queue time to drop the archive, so finding it still listed
    // afterwards is down to the lock and not to timing.
    Frames(5);
    EXPECT_TRUE(R::instance().bundleRequests.contains("atlas")) << "the queue is idle, the lock still holds";
    R::Unload("UI");
    Frames(1);
    EXPECT_FALSE(R::instance().bundleRequests.contains("atlas"));
    ASSERT_NE(Atlas::Get("Common", "ok"), nullptr) << "sprites handed out stay valid";
    EXPECT_EQ(Atlas::Get("Common", "ok")->texture()->GetPixel(0, 0), (platform::Color{1, 0, 0, 1}));
}

TEST_F(AtlasManagerTest, ASecondInitializeRebuildsTheTableFromAFreshDelivery) {
    Atlas::Initialize();
    ASSERT_TRUE(RunUntil([] { return Atlas::initialized; }));
    // Releasing the lock and running a frame lets go of the first archive before a new one is
    // published under the same name, so the second request has to open the new content.
    R::Unload("UI");
    Frames(1);
    PublishAtlas(R"({"atlases": [{"name": "Shop", "texture": "art/pair.png", "sprites": [{"name": "coin", "rect": [1, 0, 1, 1]}]}]})");
    Atlas::Initialize();
    // Initialize has to clear the flag from the first run, or the wait below would end at once on
    // the old table.
    EXPECT_FALSE(Atlas::initialized);
    ASSERT_TRUE(RunUntil([] { return Atlas::initialized; }));
    // The new table replaces the old one and is not merged into it: a name found only in the first
    // delivery is gone.
    EXPECT_EQ(Atlas::Get("Common", "ok"), nullptr);
    ASSERT_NE(Atlas::Get("Shop", "coin"), nullptr);
    EXPECT_EQ(Atlas::Get("Shop", "coin")->rect(), (platform::Rect{1, 0, 1, 1}));
}

TEST_F(AtlasManagerTest, AMissingAtlasLeavesTheManagerUninitialised) {
    // Both the listed asset and the listed bundle go, which leaves the request nothing to resolve
    // "Atlas" with.
    R::instance().assets.erase("Atlas");
    R::instance().bundleContainer->bundles.erase("atlas");
    Atlas::Initialize();
    ASSERT_TRUE(RunUntil([&] { return Idle() && log.Contains(LogLevel::Error, "\"Atlas\""); }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"Atlas\" Fail !! Asset Not Found In Bundle."));
    // A few more frames after the error show that no late callback sets the flag.
    Frames(3);
    EXPECT_FALSE(Atlas::initialized);
    EXPECT_EQ(Atlas::Get("Common", "ok"), nullptr);
}

TEST_F(AtlasManagerTest, AnAssetOfAnotherKindFailsTheCallbackWithAnEmptyTable) {
    Atlas::Initialize();
    ASSERT_TRUE(RunUntil([] { return Atlas::initialized; }));
    platform::TextAsset notAnAtlas("Atlas", {'x'});
    // The callback is called directly with a text asset. It throws, but the old table has already
    // been dropped by then: the flag stays true, the instance is empty and lookups return null
    // instead of stale sprites.
    EXPECT_THROW(Atlas::LoadAtlasCallback("Atlas", &notAnAtlas, {}), platform::FormatError);
    EXPECT_TRUE(Atlas::initialized);
    EXPECT_FALSE(Atlas::instance);
    EXPECT_EQ(Atlas::Get("Common", "ok"), nullptr);

    Atlas::LoadAtlasCallback("Atlas", nullptr, {});
    EXPECT_TRUE(Atlas::initialized) << "an absent asset still ends the wait";
    EXPECT_TRUE(Atlas::spriteTable.empty());
}

}  // namespace
}  // namespace quarnel
