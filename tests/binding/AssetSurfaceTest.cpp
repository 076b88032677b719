// The atlas manager, the particle manager and the framework archive loader
// as scripts call them.
#include "script/ScriptFixture.h"

#include "framework/ResourceManager.h"
#include "platform/assets/AtlasAsset.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Application.h"
#include "platform/particles/ParticleComponents.h"
#include "platform/render/Texture2D.h"
#include "platform/web/FileAddress.h"
#include "publish/AssetArchiveWriter.h"
#include "resource/NeritAtlasManager.h"
#include "resource/NeritParticleManager.h"
#include "ui/AtlasSprites.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;
using Particles = NeritParticleManager;

// Both managers under test keep their state in statics, which outlive a single test, so the
// fixture resets that state on the way in and on the way out. A new test that touches another
// static has to reset it here too.
class AssetSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        platform::RegisterParticleComponents();
        // Entries left by an earlier test would point at templates which that test owned locally,
        // so both maps start out empty.
        Particles::particleCache.clear();
        Particles::particleTable.clear();
        // The particle test ends with effects switched off, and while they are off a play adds
        // nothing to the table.
        Particles::enableParticle = true;
    }

    void TearDown() override {
        // The manager was handed a bare atlas pointer, so a null delivery follows under the same
        // name. The flag is then cleared by hand, because the atlas test expects to start with it
        // false.
        NeritAtlasManager::LoadAtlasCallback("Atlas", nullptr, {});
        NeritAtlasManager::initialized = false;
        ScriptFixture::TearDown();
    }
};

TEST_F(AssetSurfaceTest, ScriptsLookUpTheDeliveredAtlasAndAuthorTheirOwn) {
    EXPECT_EQ(Eval("NeritAtlasManager.initialized"), "false");
    auto atlas = std::make_shared<platform::AtlasAsset>("Atlas");
    auto texture = std::make_shared<platform::Texture2D>(2, 1);
    atlas->Add("Common", std::make_shared<platform::Sprite>("ok", texture, platform::Rect{0, 0, 1, 1}));
    // Only a bare pointer goes in; the local shared_ptr keeps the atlas alive through the lookups
    // below.
    NeritAtlasManager::LoadAtlasCallback("Atlas", atlas.get(), {});

    EXPECT_EQ(Eval("NeritAtlasManager.initialized"), "true");
    EXPECT_EQ(Eval("NeritAtlasManager.Get('Common', 'ok').name"), "ok");
    EXPECT_EQ(Eval("NeritAtlasManager.Get('Common', 'none')"), "nil");
    EXPECT_EQ(AtlasSprites::Find("Common", "ok"), NeritAtlasManager::Find("Common", "ok"))
        << "rich text and panel styles find the delivered atlas's sprites";
    // The comparison above would also hold for two null results, so this rules that case out.
    EXPECT_NE(AtlasSprites::Find("Common", "ok"), nullptr);
    EXPECT_EQ(AtlasSprites::Find("Shop", "ok"), nullptr);
    Run(R"(
        mine = NeritAtlasManager.New()
        mine:Add("Shop", NeritAtlasManager.Get("Common", "ok"))
    )");
    EXPECT_EQ(Eval("#mine.atlasNames .. ' ' .. mine.atlasNames[1] .. ' ' .. #mine.sprites"), "1 Shop 1");
    EXPECT_EQ(Eval("mine.sprites[1].name"), "ok");
    // The source atlas goes first, so the width of 1, taken from Rect{0, 0, 1, 1}, can only come
    // from what the script's atlas kept.
    atlas.reset();
    NeritAtlasManager::LoadAtlasCallback("Atlas", nullptr, {});
    EXPECT_EQ(Eval("mine.sprites[1].rect.width"), "1") << "the added sprite is the script's own copy";
    // Eval takes an expression, so the assignment is wrapped in a function that is called at once.
    // Writing the flag from a script has to raise an error.
    EXPECT_NE(Eval("(function() NeritAtlasManager.initialized = false end)()").find("error"), std::string::npos);
    EXPECT_NE(Eval("mine:Add('Shop', nil)").find("sprite expected"), std::string::npos);
}

TEST_F(AssetSurfaceTest, ScriptsPlayAndStopCachedEffectsByTheirOverloads) {
    auto effect = std::make_shared<platform::ObjectTemplate>(
        "Particle_00003", nlohmann::json::parse(R"({"name": "fx", "components": [{"type": "ParticleSystem", "loop": true}]})"));
    // Seeding the cache directly gives id 3 a template without any archive being loaded.
    Particles::particleCache[3] = effect.get();
    engine->scene().CreateObject("a");
    engine->scene().CreateObject("b");
    // The three calls use different argument lists but all land in the list for id 3, in call
    // order: index 0 under a, index 1 under b, index 2 under a again. The checks below rely on
    // that order.
    Run(R"(
        local a, b = GameObject.Find("a"), GameObject.Find("b")
        NeritParticleManager.PlayLoop(3, a)
        NeritParticleManager.Play(3, b, {x = 4, y = 5, z = 0})
        NeritParticleManager.Play(3, true, a, {x = 1, y = 1, z = 0}, {x = 0, y = 0, z = 90}, -1, nil)
    )");
    ASSERT_EQ(Particles::particleTable.at(3).size(), 3u);
    EXPECT_EQ(Particles::particleTable.at(3)[1]->transform().localPosition, (platform::Vector3{4, 5, 0}));
    EXPECT_EQ(Particles::particleTable.at(3)[2]->transform().localEulerAngles, (platform::Vector3{0, 0, 90}));
    EXPECT_EQ(Eval("GameObject.Find('Particle_00003'):GetComponent('NeritParticleManager').particleId"), "3");
    EXPECT_EQ(Eval("NeritParticleManager.particleRoot.name"), "NeritParticleManager");

    Run("NeritParticleManager.Stop(3, GameObject.Find('a'))");
    // Stopping with an object drops both effects played on a, so 3 - 2 leaves the one on b.
    EXPECT_EQ(Particles::particleTable.at(3).size(), 1u);
    Run("NeritParticleManager.Stop(3)");
    // The list is emptied but its key stays; at(3) would throw if the entry were erased.
    EXPECT_TRUE(Particles::particleTable.at(3).empty());
    Run("NeritParticleManager.PlayLoop(3, nil) NeritParticleManager.Stop()");
    EXPECT_TRUE(Particles::particleTable.at(3).empty());
    Run("NeritParticleManager.SwitchParticle(false) NeritParticleManager.PlayLoop(3, nil)");
    EXPECT_TRUE(Particles::particleTable.at(3).empty());
    EXPECT_FALSE(Particles::enableParticle);
}

TEST_F(AssetSurfaceTest, TheFrameworkLoaderHandsAScriptOneArrayOfTemplates) {
    const fs::path prefab = root / "source" / "hero.prefab.json";
    fs::create_directories(prefab.parent_path());
    // The temporary stream closes at the end of the statement, so the prefab is fully on disk
    // before the archive writer reads it.
    std::ofstream(prefab) << R"({"name": "hero"})";
    const pack::Bytes zip = publish::AssetArchiveWriter::Write({{"prefabs/hero.prefab.json", prefab}});
    fs::create_directories(data / "fw/ui");
    // Binary mode keeps the archive bytes free of newline translation.
    std::ofstream(data / "fw/ui/main.bndl", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    std::ofstream(data / "fw/manifest.json") << R"({"archives": {"ui/main.bndl": {}}})";
    auto* loader = managers->AddComponent<ResourceManager>();
    // The trailing slash lets names such as ui/main.bndl be appended directly to the folder
    // address.
    loader->m_BaseDownloadingURL = platform::FileAddress::FromPath(data / "fw") + "/";

    // The load is nested in the Initialize callback because the manifest has to be read first. The
    // archive is asked for as main, although the manifest lists it as ui/main.bndl.
    Run(R"(
        local loader = GameObject.Find("GameManager"):GetComponent("ResourceManager")
        loader:Initialize("manifest.json", function()
            loader:LoadTemplate("main", {"hero", "nobody"}, function(assets)
                received = {#assets, assets[1].name, assets[2] == nil}
            end)
        end)
    )");
    // The callbacks arrive during later frames, so the loop steps the engine until the script has
    // set received, and gives up after 2000 frames.
    for (int i = 0; i < 2000 && Eval("received ~= nil") != "true"; ++i) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // This has to be an ASSERT, since the lines below index received.
    ASSERT_EQ(Eval("received ~= nil"), "true");
    EXPECT_EQ(Eval("received[2]"), "hero");
    EXPECT_EQ(Eval("received[3]"), "true") << "a missing asset leaves an empty slot";
    Run(R"(GameObject.Find("GameManager"):GetComponent("ResourceManager"):UnloadArchive("main"))");
    EXPECT_TRUE(loader->m_LoadedArchives.empty());
}

}  // namespace
}  // namespace quarnel::test
