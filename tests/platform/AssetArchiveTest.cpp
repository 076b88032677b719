// Asset archives as the publisher writes them: opened once, assets found by
// short name and loaded on the background thread, completion seen on the
// main thread.
#include "platform/HttpsFixture.h"
#include "platform/PngBytes.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/AssetArchiveRequest.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/AtlasAsset.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleComponents.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/web/FileAddress.h"
#include "publish/AssetArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;
using testing::PngBytes;

// 1x2: red on top, blue at the bottom.
const std::uint8_t kRedOverBlue[] = {255, 0, 0, 255, 0, 0, 255, 255};
// The first child is inactive and the second is not, so a copy shows whether order and active
// flags survive loading.
const std::string kHeroPrefab =
    R"({"name": "hero", "children": [{"name": "weapon", "active": false}, {"name": "shadow"}]})";
const std::string kTable = "id,name\n1,sword\n";

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    // Creates the parent folders first, so tests can name nested paths without preparing them.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Used in failure messages, so that a failed load shows what was logged.
std::string Joined(const LogCapture& log) {
    std::string text;
    for (const LogCapture::Line& line : log.Lines()) text += line.text + "\n";
    return text;
}

// Steps frames until the operation is done; false when it never was.
bool StepUntilDone(Engine& engine, const AsyncOperation& operation) {
    // Loads run on a background thread, so stepping alone could use up the frames before the work
    // is done. The sleep of 1 ms per frame gives that thread at least about two seconds in total.
    for (int i = 0; i < 2000 && !operation.isDone(); ++i) {
        engine.Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return operation.isDone();
}

// A fresh readonly and data folder per test, an engine, and the archive
// "ui.bndl" in the data folder with a texture, a prefab and a text asset.
class AssetArchiveTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path source;
    fs::path data;
    std::unique_ptr<Engine> engine;
    // Captures from the start of the test, SetUp included. Tests that look for one particular
    // message clear it first.
    LogCapture log;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quarnel-assets-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        source = dir / "source";
        data = dir / "data";
        fs::create_directories(dir / "readonly");
        fs::create_directories(data);
        // File addresses are accepted only inside the configured folders, so this has to come
        // before an archive is opened by address.
        Application::Configure(dir / "readonly", data);
        engine = std::make_unique<Engine>();
        WriteBytes(data / "ui.bndl", ArchiveOf({{"ui/logo.png", PngBytes(1, 2, 4, kRedOverBlue)},
                                                {"prefabs/hero.prefab.json", BytesOf(kHeroPrefab)},
                                                {"tables/items.txt", BytesOf(kTable)}}));
    }

    void TearDown() override {
        // The engine goes first, while the folder its archives came from still exists.
        engine.reset();
        fs::remove_all(dir);
    }

    // Writes each file under source and hands the publisher's writer pairs of archive path and
    // file. The order given here is the order in which the archive later lists its assets.
    // Archives built in one test share the source folder, so a repeated path is overwritten, which
    // does no harm once the earlier archive's bytes have been returned.
    std::vector<std::uint8_t> ArchiveOf(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
        std::vector<publish::SourceFile> entries;
        for (const auto& [path, bytes] : files) {
            const fs::path file = source / path;
            WriteBytes(file, bytes);
            entries.push_back({path, file});
        }
        return publish::AssetArchiveWriter::Write(entries);
    }

    bool Finish(const AsyncOperation& operation) { return StepUntilDone(*engine, operation); }

    std::shared_ptr<AssetArchive> Open(const std::string& url) {
        auto request = AssetArchiveRequest::Get(url, {})->SendWebRequest();
        // These are EXPECT and not ASSERT because ASSERT cannot be used in a function that returns
        // a value. Callers therefore check the returned pointer themselves.
        EXPECT_TRUE(Finish(*request));
        EXPECT_FALSE(request->failed()) << request->error();
        return request->archive();
    }
};

// Extensions match in either case, as Photo.JPG shows. "hero.prefab.json" loses its whole kind
// extension to give "hero" and only ".json" to give "hero.prefab", so it has two names.
// ".prefab.json" would be left with no name as a prefab and counts as text, and a leading dot as
// in ".hidden" does not start an extension.
TEST(AssetNames, AFileAnswersToItsNameWithoutTheKindsExtensionAndWithoutTheLastOne) {
    struct Case {
        std::string path;
        AssetKind kind;
        std::vector<std::string> names;
    } cases[] = {
        {"ui/logo.png", AssetKind::Texture, {"logo"}},
        {"ui/Photo.JPG", AssetKind::Texture, {"Photo"}},
        {"a/b/back.jpeg", AssetKind::Texture, {"back"}},
        {"prefabs/hero.prefab.json", AssetKind::ObjectTemplate, {"hero", "hero.prefab"}},
        {"config.json", AssetKind::Text, {"config"}},
        {"tables/items.txt", AssetKind::Text, {"items"}},
        {"sounds/click.wav", AssetKind::AudioClip, {"click"}},
        {"music/Theme.OGG", AssetKind::AudioClip, {"Theme"}},
        {"notes/wav.txt", AssetKind::Text, {"wav"}},
        {"README", AssetKind::Text, {"README"}},
        {".prefab.json", AssetKind::Text, {".prefab"}},
        {"ui/.hidden", AssetKind::Text, {".hidden"}},
        {"ui/Atlas.atlas", AssetKind::Atlas, {"Atlas"}},
        {"fx/Particle_00007.PARTICLE", AssetKind::ParticleEffect, {"Particle_00007"}},
        {"ui/Atlas.atlas.json", AssetKind::Text, {"Atlas.atlas"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetKindOf(c.path), c.kind) << c.path;
        EXPECT_EQ(AssetNamesOf(c.path), c.names) << c.path;
    }
}

TEST_F(AssetArchiveTest, LoadsATextureAPrefabAndATextAssetByShortNameInTheBackground) {
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "ui.bndl"));
    ASSERT_NE(archive, nullptr);
    // One name for each asset, the short one, in the order the files were added. The second name
    // "hero.prefab" is not listed.
    EXPECT_EQ(archive->GetAllAssetNames(), (std::vector<std::string>{"logo", "hero", "items"}));

    const std::thread::id mainThread = std::this_thread::get_id();
    // The callbacks write to this vector by reference, so it is declared before the requests and
    // lives longer than they do.
    std::vector<std::thread::id> completedOn;
    std::vector<AssetLoadRequestPtr> loads;
    for (const char* name : {"logo", "hero", "items"}) {
        loads.push_back(archive->LoadAssetAsync(name));
        loads.back()->OnCompleted([&](AsyncOperation&) { completedOn.push_back(std::this_thread::get_id()); });
        // Even if the background thread has already finished, completion is delivered by a step of
        // the engine, and none has run yet.
        EXPECT_FALSE(loads.back()->isDone()) << name << ": completes only in a later frame";
    }
    for (const auto& load : loads) ASSERT_TRUE(Finish(*load));
    // Three entries show that each callback ran exactly once, and the ids show that it ran on the
    // thread that steps the engine.
    EXPECT_EQ(completedOn, std::vector<std::thread::id>(3, mainThread));

    auto* logo = dynamic_cast<Texture2D*>(loads[0]->asset());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->name(), "logo");
    EXPECT_EQ(logo->width(), 1);
    EXPECT_EQ(logo->height(), 2);
    // Pixel rows count from the bottom. In this picture of height 2 the red top row is y = 1 and
    // the blue one is y = 0.
    EXPECT_EQ(logo->GetPixel(0, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(logo->GetPixel(0, 0), (Color{0, 0, 1, 1}));

    auto* hero = dynamic_cast<ObjectTemplate*>(loads[1]->asset());
    ASSERT_NE(hero, nullptr);
    GameObject& copy = hero->Instantiate(engine->scene());
    EXPECT_EQ(copy.name(), "hero");
    // An ASSERT, because the children are indexed below.
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(copy.children()[0]->name(), "weapon");
    EXPECT_FALSE(copy.children()[0]->activeSelf());
    // The scene finds the copied child itself, so the copy is a real part of the scene.
    EXPECT_EQ(engine->scene().Find("shadow"), copy.children()[1].get());

    auto* items = dynamic_cast<TextAsset*>(loads[2]->asset());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->text(), kTable);
}

// A 4x2 picture: top row red, green, blue, white; bottom row black.
const std::uint8_t kStrip[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                               0,   0, 0, 255, 0, 0,   0, 255, 0, 0, 0,   255, 0,   0,   0,   255};

TEST_F(AssetArchiveTest, AnAtlasCutsItsSpritesFromPicturesOfTheSameArchive) {
    // Two atlases name the same picture, which lets the end of the test check that it is shared
    // between them.
    const std::string description = R"({"atlases": [
        {"name": "Common", "texture": "art/strip.png", "sprites": [
            {"name": "red", "rect": [0, 0, 1, 1]},
            {"name": "pair", "rect": [1, 0, 2, 2], "border": [1, 0, 0, 0]}]},
        {"name": "Icons", "texture": "art/strip.png", "sprites": [{"name": "white", "rect": [3, 0, 1, 1]}]}]})";
    WriteBytes(data / "atlas.bndl",
               ArchiveOf({{"ui/Atlas.atlas", BytesOf(description)}, {"art/strip.png", PngBytes(4, 2, 4, kStrip)}}));
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "atlas.bndl"));
    ASSERT_NE(archive, nullptr);
    auto load = archive->LoadAssetAsync("Atlas");
    ASSERT_TRUE(Finish(*load));
    auto* atlas = dynamic_cast<AtlasAsset*>(load->asset());
    ASSERT_NE(atlas, nullptr) << Joined(log);
    EXPECT_EQ(atlas->name(), "Atlas");
    // One atlas name for each sprite, parallel to the sprite list, so "Common" appears twice for
    // its two sprites.
    EXPECT_EQ(atlas->atlasNames, (std::vector<std::string>{"Common", "Common", "Icons"}));
    ASSERT_EQ(atlas->sprites.size(), 3u);
    EXPECT_EQ(atlas->sprites[0]->name(), "red");
    // Rectangles are given from the top-left; sprites keep theirs from the bottom.
    EXPECT_EQ(atlas->sprites[0]->rect(), (Rect{0, 1, 1, 1}));
    // The bottom edge is picture height minus y minus rectangle height. In the picture of height
    // 2, "red" gives 2 - 0 - 1 = 1 and "pair" gives 2 - 0 - 2 = 0.
    EXPECT_EQ(atlas->sprites[1]->rect(), (Rect{1, 0, 2, 2}));
    EXPECT_EQ(atlas->sprites[1]->border(), (Vector4{1, 0, 0, 0}));
    const Texture2D& picture = *atlas->sprites[0]->texture();
    EXPECT_EQ(picture.GetPixel(0, 1), (Color{1, 0, 0, 1})) << "the red pixel is the top-left one";
    EXPECT_EQ(atlas->sprites[2]->texture(), atlas->sprites[0]->texture()) << "one picture decoded once";
}

TEST_F(AssetArchiveTest, AnAtlasThatCannotBeCutLoadsAsNothingAndSaysWhy) {
    // The second case asks for columns 3 and 4 of a picture with columns 0 to 3. Messages locate
    // the fault by index and add the sprite's name where there is one, while an atlas without a
    // name can be given by index alone.
    struct Case {
        std::string description;
        std::string why;
    } cases[] = {
        {R"({"atlases": [{"name": "A", "texture": "art/none.png", "sprites": []}]})", "the archive has no art/none.png"},
        {R"({"atlases": [{"name": "A", "texture": "art/strip.png", "sprites": [{"name": "x", "rect": [3, 0, 2, 1]}]}]})",
         "atlases[0].sprites[0] \"x\""},
        {R"({"atlases": [{"texture": "art/strip.png", "sprites": []}]})", "atlases[0]: missing \"name\""},
        {R"({"atlases": {}})", "\"atlases\" must be an array"},
        {R"({"atlases": [{"name": "A", "texture": "art/strip.png", "sprites": [{"name": "x", "rect": [0, 0]}]}]})",
         "\"rect\" must be 4 numbers"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const fs::path file = data / ("bad" + std::to_string(index++) + ".bndl");
        WriteBytes(file, ArchiveOf({{"ui/Atlas.atlas", BytesOf(c.description)}, {"art/strip.png", PngBytes(4, 2, 4, kStrip)}}));
        std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(file));
        ASSERT_NE(archive, nullptr);
        // Cleared after opening, so the checks below see only what this load logged and not the
        // error of an earlier case.
        log.Clear();
        EXPECT_EQ(archive->LoadAsset("Atlas"), nullptr) << c.description;
        // The message begins with the entry's path inside the archive and not with the short name
        // that was asked for.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ui/Atlas.atlas: ")) << Joined(log);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why)) << Joined(log);
    }
}

TEST_F(AssetArchiveTest, AParticleEffectIsATemplateOfParticleSystems) {
    // The effect names its component by a type string, so the particle types are registered before
    // it is loaded.
    RegisterParticleComponents();
    const std::string effect = R"({"name": "spark", "children": [{"name": "core", "components": [
        {"type": "ParticleSystem", "startDelay": 0.5, "duration": 2, "emissionRate": 30, "startColor": [1, 0.5, 0, 1]}]}]})";
    WriteBytes(data / "fx.bndl", ArchiveOf({{"fx/Particle_00007.particle", BytesOf(effect)},
                                            {"fx/Particle_00008.particle", BytesOf(R"({"name": "empty"})")}}));
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "fx.bndl"));
    ASSERT_NE(archive, nullptr);
    auto* spark = dynamic_cast<ObjectTemplate*>(archive->LoadAsset("Particle_00007"));
    ASSERT_NE(spark, nullptr) << Joined(log);
    // The template takes its name from the file. The "spark" inside the description does not
    // replace it.
    EXPECT_EQ(spark->name(), "Particle_00007");
    GameObject& copy = spark->Instantiate(engine->scene());
    // The component sits on the child "core" and not on the root, hence the search through
    // children.
    auto* system = copy.GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->startDelay, 0.5f);
    EXPECT_EQ(system->duration, 2.0f);
    EXPECT_EQ(system->emissionRate, 30.0f);
    EXPECT_EQ(system->startColor, (Color{1, 0.5f, 0, 1}));

    // The description is well-formed, but an effect without a single ParticleSystem is refused.
    EXPECT_EQ(archive->LoadAsset("Particle_00008"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a particle effect needs a ParticleSystem")) << Joined(log);
}

TEST_F(AssetArchiveTest, EachAssetLoadsOnceWhicheverWayItIsAskedFor) {
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "ui.bndl"));
    ASSERT_NE(archive, nullptr);
    Object* hero = archive->LoadAsset("hero");
    ASSERT_NE(hero, nullptr);
    // Pointer equality: the long and the short name lead to one object, not to two loads of the
    // same entry.
    EXPECT_EQ(archive->LoadAsset("hero.prefab"), hero) << "the resource list's key names the same asset";

    auto all = archive->LoadAllAssetsAsync();
    ASSERT_TRUE(Finish(*all));
    std::vector<std::string> names;
    for (Object* asset : all->allAssets()) names.push_back(asset->name());
    // Sorted because the order of allAssets() is not what is tested here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hero", "items", "logo"}));
    // Covers the hero loaded before the bulk load as well as the two assets the bulk load brought
    // in.
    for (Object* asset : all->allAssets()) EXPECT_EQ(archive->LoadAsset(asset->name()), asset) << asset->name();
    auto again = archive->LoadAssetAsync("hero");
    // Checked without stepping a frame, so the request has to be complete when it is returned.
    EXPECT_TRUE(again->isDone()) << "a loaded asset needs no background work";
    EXPECT_EQ(again->asset(), hero);
}

TEST_F(AssetArchiveTest, AMissingNameYieldsNothing) {
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "ui.bndl"));
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->Contains("missing"));
    EXPECT_EQ(archive->LoadAsset("missing"), nullptr);
    // An unknown name is no failure of the request: it completes normally with a null asset and an
    // empty list, so a caller has to test the asset.
    auto load = archive->LoadAssetAsync("missing");
    ASSERT_TRUE(Finish(*load));
    EXPECT_EQ(load->asset(), nullptr);
    EXPECT_TRUE(load->allAssets().empty());
}

TEST_F(AssetArchiveTest, ACorruptArchiveFailsCleanly) {
    std::vector<std::uint8_t> whole = ArchiveOf({{"ui/logo.png", PngBytes(1, 2, 4, kRedOverBlue)}});
    // A zip file keeps its directory at the end, so dropping the second half removes what a reader
    // needs to open it.
    std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    WriteBytes(data / "truncated.bndl", truncated);
    auto request = AssetArchiveRequest::Get(FileAddress::FromPath(data / "truncated.bndl"), {})->SendWebRequest();
    ASSERT_TRUE(Finish(*request));
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->archive(), nullptr);
    // The error names the file, so that a log line is enough to find it.
    EXPECT_NE(request->error().find("truncated.bndl"), std::string::npos) << request->error();

    // The direct loaders throw where the request stores an error text. Bad bytes give FormatError,
    // a missing file IoError.
    EXPECT_THROW(AssetArchive::LoadFromMemory(truncated), FormatError);
    EXPECT_THROW(AssetArchive::LoadFromMemory(BytesOf("not a zip at all")), FormatError);
    EXPECT_THROW(AssetArchive::LoadFromFile(data / "absent.bndl"), IoError);
}

TEST_F(AssetArchiveTest, AnEntryThatDoesNotLoadYieldsNothingAndSaysWhy) {
    // Stored data is damaged in place: the archive opens, the entry's checksum fails.
    std::vector<std::uint8_t> zip =
        ArchiveOf({{"ui/fake.png", BytesOf("no picture here")}, {"prefabs/bad.prefab.json", BytesOf("{ nope")},
                   {"data/blob.bin", std::vector<std::uint8_t>(4096, 7)}});
    // The archive opens although two of its entries are nonsense, because an entry's content is
    // looked at only when it is loaded.
    std::shared_ptr<AssetArchive> archive = AssetArchive::LoadFromMemory(zip);
    for (const char* name : {"fake", "bad"}) {
        log.Clear();
        auto load = archive->LoadAssetAsync(name);
        ASSERT_TRUE(Finish(*load));
        EXPECT_EQ(load->asset(), nullptr) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, name)) << name;
    }

    // The entry's local header (30 bytes, then its name and extra field)
    // comes first; its deflated data follows.
    const std::string marker = "data/blob.bin";
    // The name occurs again in the directory at the end of the zip. The search returns the first
    // match, which is the one in the local header.
    const auto name = static_cast<std::size_t>(std::search(zip.begin(), zip.end(), marker.begin(), marker.end()) - zip.begin());
    ASSERT_LT(name, zip.size());
    // The header ends with the length of the extra field, low byte first, directly before the
    // name. Bytes 0x1C and 0x00 would mean 28.
    const std::size_t extra = zip[name - 2] | (zip[name - 1] << 8);
    // Name, marker length and extra length add up to the first byte of the data, and the 1 moves
    // to the second. Only the data changes, so the directory remains readable.
    zip[name + marker.size() + extra + 1] ^= 0xFF;
    std::shared_ptr<AssetArchive> damaged = AssetArchive::LoadFromMemory(zip);
    log.Clear();
    EXPECT_EQ(damaged->LoadAsset("blob"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, marker));
}

TEST_F(AssetArchiveTest, UnloadKeepsOrDestroysTheLoadedAssets) {
    std::shared_ptr<AssetArchive> archive = Open(FileAddress::FromPath(data / "ui.bndl"));
    ASSERT_NE(archive, nullptr);
    // A Ref turns false when its object is destroyed, which makes it the probe for what Unload
    // did.
    Ref<Object> logo = archive->LoadAsset("logo");
    ASSERT_TRUE(logo);
    archive->Unload(false);
    EXPECT_FALSE(archive->isOpen());
    EXPECT_TRUE(logo) << "kept by the engine";
    EXPECT_EQ(LoadedAssets::Current().keptCount(), 1u);
    // The entry exists but was not loaded before the archive closed, so it can no longer be had.
    // The asynchronous form below completes at once, also with nothing.
    EXPECT_EQ(archive->LoadAsset("hero"), nullptr);
    auto late = archive->LoadAssetAsync("hero");
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->asset(), nullptr);

    std::shared_ptr<AssetArchive> second = Open(FileAddress::FromPath(data / "ui.bndl"));
    ASSERT_NE(second, nullptr);
    Ref<Object> hero = second->LoadAsset("hero");
    ASSERT_TRUE(hero);
    // Started but not stepped, so the request is still open when the archive is closed.
    auto pending = second->LoadAssetAsync("items");
    second->Unload(true);
    EXPECT_FALSE(hero);
    // The request has to complete even though its archive is gone, or whoever waits for it would
    // wait forever.
    ASSERT_TRUE(Finish(*pending));
    EXPECT_EQ(pending->asset(), nullptr) << "a load still running when the archive closed brings nothing";
}

TEST_F(AssetArchiveTest, AFileAddressOutsideTheStoreOrMissingFails) {
    const fs::path outside = dir / "elsewhere" / "ui.bndl";
    fs::create_directories(outside.parent_path());
    // A copy of a good archive, so the only reason left for a failure is where it lies.
    fs::copy_file(data / "ui.bndl", outside);
    for (const fs::path& file : {outside, data / "absent.bndl"}) {
        auto request = AssetArchiveRequest::Get(FileAddress::FromPath(file), {})->SendWebRequest();
        ASSERT_TRUE(Finish(*request));
        EXPECT_TRUE(request->failed()) << file;
        EXPECT_FALSE(request->error().empty()) << file;
    }
}

TEST_F(AssetArchiveTest, BuiltInResourcesAreFoundByPathWithoutExtension) {
    const fs::path resources = dir / "readonly" / "Resources";
    WriteBytes(resources / "ui" / "logo.png", PngBytes(1, 2, 4, kRedOverBlue));
    WriteBytes(resources / "ui" / "hero.prefab.json", BytesOf(kHeroPrefab));
    WriteBytes(resources / "notes.txt", BytesOf(kTable));
    // Exists one level above the resources folder, so "../secret" would name a real file if paths
    // were not kept inside.
    WriteBytes(dir / "readonly" / "secret.txt", BytesOf("outside"));

    auto* logo = Resources::Load<Texture2D>("ui/logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->height(), 2);
    // The untyped call returns the same object as the typed one.
    EXPECT_EQ(Resources::Load("ui/logo"), logo) << "loaded once";
    EXPECT_NE(Resources::Load<ObjectTemplate>("ui/hero"), nullptr);
    ASSERT_NE(Resources::Load<TextAsset>("notes"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("notes")->text(), kTable);
    // Covers an unknown name, a name given with its extension, two ways out of the folder, the
    // empty path and a folder.
    for (const char* absent : {"ui/missing", "ui/logo.png", "../secret", "ui/../../secret", "", "ui"}) {
        EXPECT_EQ(Resources::Load(absent), nullptr) << absent;
    }

    Sprite* sprite = Resources::LoadSprite("ui/logo");
    ASSERT_NE(sprite, nullptr);
    // The sprite uses the texture that was already loaded, and its rectangle spans the full height
    // of the picture.
    EXPECT_EQ(sprite->texture().get(), logo);
    EXPECT_EQ(sprite->rect().height, 2);
    EXPECT_EQ(Resources::LoadSprite("ui/logo"), sprite);
    EXPECT_EQ(Resources::LoadSprite("notes"), nullptr) << "only pictures make sprites";
}

TEST_F(AssetArchiveTest, ABuiltInAtlasNamesItsPictureFromTheResourcesFolder) {
    const fs::path resources = dir / "readonly" / "Resources";
    // The atlas lies in "ui" and its picture in "art": the path in the description counts from the
    // resources folder and not from the atlas file.
    WriteBytes(resources / "art" / "strip.png", PngBytes(4, 2, 4, kStrip));
    WriteBytes(resources / "ui" / "Atlas.atlas",
               BytesOf(R"({"atlases": [{"name": "A", "texture": "art/strip.png", "sprites": [{"name": "red", "rect": [0, 0, 1, 1]}]}]})"));
    WriteBytes(resources / "ui" / "Escape.atlas",
               BytesOf(R"({"atlases": [{"name": "A", "texture": "../secret.png", "sprites": []}]})"));
    // The picture really exists, so a null result shows that the path was refused and not that the
    // file was missing.
    WriteBytes(dir / "readonly" / "secret.png", PngBytes(4, 2, 4, kStrip));

    auto* atlas = Resources::Load<AtlasAsset>("ui/Atlas");
    ASSERT_NE(atlas, nullptr) << Joined(log);
    ASSERT_EQ(atlas->sprites.size(), 1u);
    EXPECT_EQ(atlas->sprites[0]->texture()->GetPixel(0, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Resources::Load("ui/Escape"), nullptr) << "a picture outside the resources folder";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused picture path ../secret.png")) << Joined(log);
}

// The same archive served over HTTPS on loopback.
class AssetArchiveDownloadTest : public testing::HttpsFixture {
protected:
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        // The base fixture has to run first, since dir is used below.
        HttpsFixture::SetUp();
        Application::Configure(dir / "readonly", dir / "data");
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the engine is gone before the base fixture is taken down.
        engine.reset();
        HttpsFixture::TearDown();
    }

    bool Finish(const AsyncOperation& operation) { return StepUntilDone(*engine, operation); }
};

TEST_F(AssetArchiveDownloadTest, ADownloadedArchiveOpensFromItsUnpackedBytes) {
    const fs::path text = dir / "source" / "notes.txt";
    WriteBytes(text, BytesOf(kTable));
    std::vector<std::uint8_t> zip = publish::AssetArchiveWriter::Write({{"notes.txt", text}});
    // Served "packed": every byte inverted; the unpacker undoes it.
    std::string served(zip.begin(), zip.end());
    // Inverting twice restores a byte, for example 0x50 to 0xAF and back, so the unpacker below
    // uses the same operation.
    for (char& c : served) c = static_cast<char>(~c);
    WriteFile("ui.bndl", served);
    auto invert = [](std::vector<std::uint8_t> bytes) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(~b);
        return bytes;
    };

    auto request = AssetArchiveRequest::Get(Address("ui.bndl"), invert)->SendWebRequest();
    EXPECT_EQ(request->url(), Address("ui.bndl"));
    ASSERT_TRUE(Finish(*request));
    ASSERT_FALSE(request->failed()) << request->error();
    auto* notes = dynamic_cast<TextAsset*>(request->archive()->LoadAsset("notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), kTable);

    // The counter-check: the same download without an unpacker fails, so the success above
    // depended on it.
    auto raw = AssetArchiveRequest::Get(Address("ui.bndl"), {})->SendWebRequest();
    ASSERT_TRUE(Finish(*raw));
    EXPECT_TRUE(raw->failed()) << "without unpacking the bytes are no archive";
}

TEST_F(AssetArchiveDownloadTest, AMissingOrUnreachableArchiveFailsWithTheTransfersError) {
    auto missing = AssetArchiveRequest::Get(Address("absent.bndl"), {})->SendWebRequest();
    ASSERT_TRUE(Finish(*missing));
    EXPECT_TRUE(missing->failed());
    // The status of the server becomes the error text, and an error page is not handed on as an
    // archive.
    EXPECT_EQ(missing->error(), "HTTP 404");

    // Nothing listens on this port, so the transfer fails without any HTTP status. The wording of
    // that error is left open and only has to be present.
    const std::string closed = "https://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()) + "/ui.bndl";
    auto unreachable = AssetArchiveRequest::Get(closed, {})->SendWebRequest();
    ASSERT_TRUE(Finish(*unreachable));
    EXPECT_TRUE(unreachable->failed());
    EXPECT_FALSE(unreachable->error().empty());
    // A request can be sent once. Even after a failure a new one has to be made for another try.
    EXPECT_THROW(unreachable->SendWebRequest(), StateError);
}

}  // namespace
}  // namespace quarnel::platform
