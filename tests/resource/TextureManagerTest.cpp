// The legacy image store: archive indexes, records loaded as GPU textures,
// the local-load fallback, use counting and the interface budget.
#include "platform/PngBytes.h"
#include "platform/core/Error.h"
#include "resource/ImageStoreFixture.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::FilterMode;
using platform::LogLevel;
using platform::TextureFormat;
using T = TextureManager;
using U = ETextureUseType;

// TextureManager is called through static functions, so its tables and cache belong to the process
// rather than to a fixture object. The tests write files first and then call Init, which reads the
// archive indexes; names without an index entry go to the local load.
class TextureManagerTest : public testing::ImageStoreFixture {
protected:
    // A 2 x 1 built-in picture the local asset load finds by `name`.
    void WriteBuiltIn(const std::string& name) const {
        const std::uint8_t pixels[] = {10, 20, 30, 255, 40, 50, 60, 255};
        WriteBytes(dir / "readonly" / "Resources" / (name + ".png"), platform::testing::PngBytes(2, 1, 4, pixels));
    }
};

TEST_F(TextureManagerTest, InitReadsEveryArchiveOfEachKindAndTheLaterFileWins) {
    WriteArchive("ETCJmg", "a.jmg", {Record("lobby.jpg", TextureFormat::RGB565, 2, 2, 0x11),
                                     Record("map.jpg", TextureFormat::RGB565, 1, 1)});
    WriteArchive("ETCJmg", "b.jmg", {Record("lobby.jpg", TextureFormat::RGB565, 2, 2, 0x22)});
    WriteArchive("ETCJmg", "c.pmg", {Record("stray.png", TextureFormat::RGB565, 1, 1)});
    WriteArchive("ETCPmg", "icons.pmg", {Record("sword.png", TextureFormat::RGBA4444, 1, 1)});
    T::Init();
    // Keys are the record names without their extension, so "lobby.jpg" from both files shares the
    // key "lobby" and counts once beside "map".
    EXPECT_EQ(T::jpgInfos().size(), 2u) << "a .pmg file in the JPEG folder is not read";
    EXPECT_EQ(T::jpgInfos().at("lobby").filePath.filename(), "b.jmg");
    EXPECT_EQ(T::pngInfos().size(), 1u);
    EXPECT_TRUE(T::bmpInfos().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Load jpgInfos Counts 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Load bmpInfos Counts 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Load pngInfos Counts 1"));
    const platform::Texture2D* lobby = T::GetJpg(U::Scene, "lobby");
    ASSERT_NE(lobby, nullptr);
    // RGB565 takes 2 bytes a pixel, so 2 x 2 pixels are 8 bytes. The fill value 0x22 proves that
    // the pixels, and not just the index entry, come from b.jmg.
    EXPECT_EQ(lobby->rawData(), std::vector<std::uint8_t>(8, 0x22));
}

TEST_F(TextureManagerTest, RecordsBecomeTexturesOfTheirFormatWithTheFilteringOfTheOperation) {
    WriteArchive("ETCJmg", "a.jmg", {Record("hall.jpg", TextureFormat::RGB24, 3, 2, 7)});
    WriteArchive("ETCPmg", "a.pmg", {Record("ui.png", TextureFormat::RGBA4444, 2, 2, 9),
                                     Record("floor.png", TextureFormat::RGB565, 4, 1, 3)});
    T::Init();
    const platform::Texture2D* hall = T::GetJpg(U::Scene, "hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->formatCode(), static_cast<int>(TextureFormat::RGB24));
    EXPECT_EQ(hall->width(), 3);
    EXPECT_EQ(hall->height(), 2);
    // RGB24 takes 3 bytes a pixel: 3 x 2 x 3 = 18.
    EXPECT_EQ(hall->rawData(), std::vector<std::uint8_t>(18, 7));
    EXPECT_EQ(hall->filterMode(), FilterMode::Point);
    EXPECT_FALSE(hall->mipmaps());
    EXPECT_EQ(hall->mipMapBias, 1.0f);
    EXPECT_EQ(hall->applyCount(), 1);

    platform::RawImage& button = Widget("button");
    platform::RawImage& ground = Widget("ground");
    // Both records lie in the same archive, so the difference in filtering below comes from the
    // use type passed here: trilinear for UI, point for Scene.
    T::SetPng(U::UI, "ui", &button);
    T::SetPng(U::Scene, "floor", &ground);
    ASSERT_TRUE(button.texture() && ground.texture());
    EXPECT_EQ(button.texture()->filterMode(), FilterMode::Trilinear);
    EXPECT_EQ(ground.texture()->filterMode(), FilterMode::Point);
    EXPECT_EQ(ground.texture()->formatCode(), static_cast<int>(TextureFormat::RGB565));

    platform::Texture2DPtr single;
    // The callback has run by the time the call returns, and the moved pointer keeps the texture
    // alive, since the cache holds no entry for it.
    T::GetPngSingleTexture("ui", [&](platform::Texture2DPtr texture) { single = std::move(texture); });
    ASSERT_NE(single, nullptr);
    EXPECT_NE(single, button.texture()) << "a new texture";
    EXPECT_EQ(single->filterMode(), FilterMode::Trilinear);
    EXPECT_EQ(single->rawData(), button.texture()->rawData());
    // The three entries are hall, ui and floor.
    EXPECT_EQ(T::textureAssetDic().size(), 3u) << "the single texture is not cached";
}

TEST_F(TextureManagerTest, NamesOutsideTheArchivesComeFromTheLocalAssetLoad) {
    WriteBuiltIn("logo");
    // Init has not been called in this test, so the name has no index entry and the load falls
    // through to the built-in picture.
    platform::Texture2D* logo = T::GetJpg(U::UI, "logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), 2);
    EXPECT_EQ(logo->GetPixel(1, 0).r, 40.0f / 255.0f);
    EXPECT_TRUE(T::textureAssetDic().contains("logo"));
    // A different use type still gets the same texture object; the cache is keyed by name alone.
    EXPECT_EQ(T::GetJpg(U::Scene, "logo"), logo) << "cached";

    EXPECT_EQ(T::GetJpg(U::UI, "missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Get Jpg Fail !! missing Not Found"));
    // A failed lookup leaves no entry behind, so the cache holds no null textures.
    EXPECT_FALSE(T::textureAssetDic().contains("missing"));
}

TEST_F(TextureManagerTest, BmpAndPngLookUpANameStartingWithLowerCaseLInUpperCase) {
    WriteBuiltIn("LOBBY");
    WriteBuiltIn("lair");
    EXPECT_NE(T::GetBmp(U::UI, "lobby"), nullptr);
    // The upper-cased name is also the cache key, so code that looks for the entry later must use
    // "LOBBY", not the "lobby" it asked for.
    EXPECT_TRUE(T::textureAssetDic().contains("LOBBY"));
    const platform::Texture2D* lair = T::GetJpg(U::UI, "lair");
    ASSERT_TRUE(T::textureAssetDic().contains("lair")) << "GetJpg keeps the name";
    EXPECT_EQ(lair, T::textureAssetDic().at("lair").texture.get());
    // The cache already holds "lair" from GetJpg, yet GetBmp does not find it: the name changes
    // before the cache lookup, and no picture called LAIR exists.
    EXPECT_EQ(T::GetBmp(U::UI, "lair"), nullptr) << "looks up LAIR";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Get Bmp Fail !! LAIR Not Found"));

    platform::RawImage& image = Widget("image");
    T::SetPng(U::UI, "lobby", &image);
    EXPECT_EQ(image.texture(), T::textureAssetDic().at("LOBBY").texture);
}

TEST_F(TextureManagerTest, CallbackFormsAnswerOnlyWhenTheLoaderFoundSomething) {
    WriteBuiltIn("icon");
    platform::RawImage& image = Widget("image");
    std::vector<bool> results;
    const auto record = [&](bool done) { results.push_back(done); };
    T::SetPngByCallBack(U::UI, "nowhere", &image, record);
    EXPECT_TRUE(results.empty()) << "nothing found: no callback";
    // The picture is found but there is no widget to put it on, so the callback runs with false.
    // That differs from the missing picture above, where it does not run at all.
    T::SetPngByCallBack(U::UI, "icon", nullptr, record);
    T::SetPngByCallBack(U::UI, "icon", &image, record);
    T::SetPngByCallBack(U::Scene, "icon", &image, record);
    // Three answers for four calls: false for the null widget, then true for each of the two calls
    // with a widget. The second of those finds the texture already cached.
    EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(image.texture(), T::textureAssetDic().at("icon").texture);

    std::vector<platform::Texture2D*> delivered;
    T::GetBmpByCallBack(U::Fight, "nowhere", [&](platform::Texture2D* texture) { delivered.push_back(texture); });
    EXPECT_TRUE(delivered.empty());
    T::GetBmpByCallBack(U::Fight, "icon", [&](platform::Texture2D* texture) { delivered.push_back(texture); });
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], image.texture().get());
    // The callback form registers its use type as well, so this texture stays in the cache until
    // the Fight use is dropped too.
    EXPECT_TRUE(T::textureAssetDic().at("icon").users.contains(U::Fight));
}

TEST_F(TextureManagerTest, EachUseCountsOnceAndTheLastDroppedUseReleasesTheTexture) {
    WriteArchive("ETCPmg", "a.pmg", {Record("bag.png", TextureFormat::RGB565, 10, 10)});
    T::Init();
    platform::RawImage& image = Widget("image");
    T::SetPng(U::UI, "bag", &image);
    T::SetPng(U::UI, "bag", &image);
    // The cost counts pixels, not bytes: 10 x 10 = 100, although the RGB565 data takes 200 bytes.
    EXPECT_EQ(T::totalUICost(), 100) << "the same use and widget twice count once";
    EXPECT_EQ(T::textureAssetDic().at("bag").refs.size(), 1u);
    // Adds a Scene use to the cached entry. The interface cost stays at 100 because a Scene use is
    // not charged to it.
    T::GetJpg(U::Scene, "bag");
    EXPECT_EQ(T::totalUICost(), 100) << "GetJpg finds the cached PNG-kind texture too";

    T::UnUesTestureAsset("bag", U::UI);
    // The cost falls as soon as the UI use goes, even though the texture itself stays loaded for
    // the scene.
    EXPECT_EQ(T::totalUICost(), 0);
    ASSERT_TRUE(T::textureAssetDic().contains("bag")) << "still used by the scene";
    EXPECT_NE(image.texture(), nullptr);
    T::UnUesTestureAsset("bag", U::Scene);
    EXPECT_FALSE(T::textureAssetDic().contains("bag"));
    // The widget is cleared along with the cache entry; otherwise its shared pointer would keep
    // the texture alive after the release.
    EXPECT_EQ(image.texture(), nullptr) << "a released texture leaves its widgets";
}

TEST_F(TextureManagerTest, ClearUseTypeDropsOneUseFromEveryTextureAndReleasesTheUnused) {
    WriteArchive("ETCJmg", "a.jmg", {Record("a.jpg", TextureFormat::RGB565, 4, 4), Record("b.jpg", TextureFormat::RGB565, 2, 2),
                                     Record("c.jpg", TextureFormat::RGB565, 1, 1)});
    T::Init();
    T::GetJpg(U::Scene, "a");
    T::GetJpg(U::Scene, "b");
    // Neither texture has a UI use yet, so this call must not release them just because they lack
    // the cleared type.
    T::ClearUseType(U::UI);
    EXPECT_EQ(T::totalUICost(), 0);
    EXPECT_EQ(T::textureAssetDic().size(), 2u) << "scene-only textures stay";

    T::GetJpg(U::UI, "b");
    T::GetJpg(U::UI, "c");
    // b adds 2 x 2 = 4 and c adds 1. The 16 pixels of a are left out, as it has a Scene use alone.
    EXPECT_EQ(T::totalUICost(), 5);
    T::ClearUseType(U::UI);
    EXPECT_EQ(T::totalUICost(), 0);
    EXPECT_TRUE(T::textureAssetDic().contains("a"));
    EXPECT_TRUE(T::textureAssetDic().contains("b"));
    // c had no use but UI, so dropping that one releases it, while b survives through its earlier
    // Scene use.
    EXPECT_FALSE(T::textureAssetDic().contains("c"));
}

TEST_F(TextureManagerTest, TheBudgetFollowsTheGraphicsMemoryTier) {
    // The pairs sit on both sides of each limit: 499 is still the small tier and 500 the medium
    // one, 899 is still medium and 900 large.
    const std::pair<int, int> cases[] = {{0, T::maxAssetSize_S},   {499, T::maxAssetSize_S}, {500, T::maxAssetSize_M},
                                         {899, T::maxAssetSize_M}, {900, T::maxAssetSize_L}};
    for (const auto& [megabytes, budget] : cases) {
        UseGraphicsMemory(megabytes);
        EXPECT_EQ(T::GetAssetSize(), budget) << megabytes;
        // Init stores the budget for the current memory size, so it has to run again after each
        // change before maxAssetSize() follows.
        T::Init();
        EXPECT_EQ(T::maxAssetSize(), budget) << megabytes;
    }
    // Each budget is a whole number of binary millions plus 100: 3 x 1048576 + 100 = 3145828, and
    // likewise with 4 and 5.
    EXPECT_EQ(T::maxAssetSize_S, 3145828);
    EXPECT_EQ(T::maxAssetSize_M, 4194404);
    EXPECT_EQ(T::maxAssetSize_L, 5242980);
}

TEST_F(TextureManagerTest, TheBudgetCheckReleasesTheLeastRecentlyUsedInterfaceTexturesUntilUnderBudget) {
    WriteArchive("ETCJmg", "a.jmg", {Record("old.jpg", TextureFormat::Alpha8, 2000, 1000),
                                     Record("new.jpg", TextureFormat::Alpha8, 1500, 1000)});
    T::Init();
    // The sums in this test hold for the small tier, so a different default memory size in the
    // fixture should stop it here.
    ASSERT_EQ(T::maxAssetSize(), 3145828);
    T::GetJpg(U::UI, "old");
    // Separates the times of last use; without the step both textures would carry the same time
    // and the release order would not be determined by it.
    clock->Advance(1);
    T::GetJpg(U::UI, "new");
    // 2000 x 1000 + 1500 x 1000 = 3500000, above the budget of 3145828. Loading alone releases
    // nothing; the excess stands until CheckTextureCost runs.
    ASSERT_EQ(T::totalUICost(), 3500000);
    T::CheckTextureCost();
    EXPECT_FALSE(T::textureAssetDic().contains("old"));
    EXPECT_TRUE(T::textureAssetDic().contains("new")) << "under budget after the first release";
    // Releasing old leaves 1500000, which is under budget, so the check stops before it reaches
    // new.
    EXPECT_EQ(T::totalUICost(), 1500000);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "UnUse : old"));
    EXPECT_FALSE(log.Contains("UnUse : new"));
}

TEST_F(TextureManagerTest, TheBudgetCheckKeepsTexturesOnScreenAndTexturesOfOtherUses) {
    WriteArchive("ETCPmg", "a.pmg", {Record("shown.png", TextureFormat::Alpha8, 2000, 1000),
                                     Record("shared.png", TextureFormat::Alpha8, 1000, 1000),
                                     Record("hidden.png", TextureFormat::Alpha8, 1000, 1000)});
    WriteArchive("ETCJmg", "a.jmg", {Record("recent.jpg", TextureFormat::Alpha8, 1000, 1000)});
    T::Init();
    platform::RawImage& onScreen = Widget("onScreen");
    platform::RawImage& inactive = Widget("inactive");
    // The oldest and largest texture, and so the first candidate by age. Its active widget is what
    // must save it.
    T::SetPng(U::UI, "shown", &onScreen);
    clock->Advance(1);
    T::SetPng(U::UI, "shared", &inactive);
    // The second use is what protects this texture, since its widget moves on to "hidden" below
    // and is then deactivated.
    T::GetJpg(U::Scene, "shared");
    clock->Advance(1);
    T::SetPng(U::UI, "hidden", &inactive);
    // The widget still holds "hidden", but an inactive object does not count as showing it.
    inactive.gameObject()->SetActive(false);
    clock->Advance(1);
    T::GetJpg(U::UI, "recent");
    // shown 2000000, then shared, hidden and recent at 1000000 each. The shared texture counts in
    // full although the scene uses it too.
    ASSERT_EQ(T::totalUICost(), 5000000);

    T::CheckTextureCost();
    EXPECT_TRUE(T::textureAssetDic().contains("shown")) << "on screen";
    EXPECT_TRUE(T::textureAssetDic().contains("shared")) << "used by the scene too";
    EXPECT_FALSE(T::textureAssetDic().contains("hidden")) << "its widget's object is inactive";
    EXPECT_FALSE(T::textureAssetDic().contains("recent")) << "the budget is still exceeded";
    // Releasing hidden leaves 4000000, still over 3145828, so recent goes as well despite being
    // the newest; no widget shows it. That leaves 3000000.
    EXPECT_EQ(T::totalUICost(), 3000000);
    EXPECT_EQ(onScreen.texture(), T::textureAssetDic().at("shown").texture);
}

TEST_F(TextureManagerTest, AWidgetThatMovedOnNoLongerKeepsItsOldTextureOnScreen) {
    WriteArchive("ETCPmg", "a.pmg", {Record("first.png", TextureFormat::Alpha8, 2000, 1000),
                                     Record("second.png", TextureFormat::Alpha8, 1500, 1000)});
    T::Init();
    platform::RawImage& image = Widget("image");
    T::SetPng(U::UI, "first", &image);
    clock->Advance(1);
    // The entry for "first" was loaded for this widget, but the widget now shows "second". The
    // check has to look at what the widget holds now, not at what was once assigned to it.
    T::SetPng(U::UI, "second", &image);
    T::CheckTextureCost();
    EXPECT_FALSE(T::textureAssetDic().contains("first"));
    // Clearing widgets on release must compare textures first; clearing this one blindly would
    // blank the picture that replaced "first".
    EXPECT_EQ(image.texture(), T::textureAssetDic().at("second").texture) << "releasing the old one left the new one";
}

TEST_F(TextureManagerTest, CorruptRecordsFailWithTypedErrorsAndALogLine) {
    const auto good = Record("good.jpg", TextureFormat::RGB565, 2, 2);
    // Offsets used below: 2 bytes, a 32-byte index entry, then the record at 34. The entry ends
    // with a little-endian position (2 + 24) and size (2 + 28). The record header has the format
    // code at 34, width at 36 and height at 40. So a size of 9 is less than the 10-byte header,
    // 0x80 in the top position byte makes it negative, and RGB24 would need 2 x 2 x 3 = 12 bytes
    // where 8 are stored.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> corrupt;
    } cases[] = {
        {"size shorter than the header", [](auto& b) { b[2 + 28] = 9; }},
        {"position past the end", [](auto& b) { b[2 + 26] = 0x10; }},
        {"negative position", [](auto& b) { b[2 + 27] = 0x80; }},
        {"unknown format code", [](auto& b) { b[34] = 6; }},
        {"byte count not fitting the format", [](auto& b) { b[34] = static_cast<std::uint8_t>(TextureFormat::RGB24); }},
        {"negative width", [](auto& b) { b[34 + 5] = 0xFF; }},
        {"a huge size claimed in a small record", [](auto& b) { b[34 + 4] = 0x7F; b[34 + 8] = 0x7F; }},
        // Width x height x 4 bytes leaves 64 bits.
        {"a size whose byte count overflows",
         [](auto& b) {
             b[34] = static_cast<std::uint8_t>(TextureFormat::RGBA32);
             // Sets width and height to 2147483647 each, the largest signed 32-bit value. Their
             // product times 4 is 2^64 - 2^34 + 4, beyond the signed 64-bit range, so a size check
             // that multiplies without care could wrap.
             for (int i = 0; i < 8; ++i) b[36 + i] = i % 4 == 3 ? 0x7F : 0xFF;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the tables and textures of the previous case, so that a result cannot come from an
        // archive read earlier.
        TextureManager::Reset();
        std::vector<std::uint8_t> bytes = ImageArchiveWriter::Write({good});
        // Guards the fixed offsets: 2 bytes, one 32-byte entry, the 10-byte header and 8 bytes of
        // pixels. If the layout changes, the test stops here instead of damaging the wrong byte.
        ASSERT_EQ(bytes.size(), 2u + 32 + 10 + 8);
        c.corrupt(bytes);
        WriteBytes(dir / "data" / "ETCJmg" / "a.jmg", bytes);
        T::Init();
        // Lines logged by Init are removed, so the error checked below must come from reading the
        // record.
        log.Clear();
        EXPECT_THROW(T::GetJpg(U::UI, "good"), platform::FormatError);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Read Texture good Fail !! ")) << c.what;
        // The failed read must leave neither a half-built entry nor a charge against the budget.
        EXPECT_TRUE(T::textureAssetDic().empty());
        EXPECT_EQ(T::totalUICost(), 0);
    }
}

TEST_F(TextureManagerTest, ABadIndexKeepsTheEntriesReadBeforeItAndEndsItsKind) {
    std::vector<std::uint8_t> bytes = ImageArchiveWriter::Write(
        {Record("one.jpg", TextureFormat::RGB565, 1, 1), Record("two.jpg", TextureFormat::RGB565, 1, 1)});
    // The second entry starts at 2 + 32, one byte precedes its name, and offset 3 in "two.jpg" is
    // the dot.
    bytes[2 + 32 + 1 + 3] = '_';  // "two_jpg": no "."
    WriteBytes(dir / "data" / "ETCJmg" / "a.jmg", bytes);
    WriteArchive("ETCJmg", "b.jmg", {Record("three.jpg", TextureFormat::RGB565, 1, 1)});
    WriteArchive("ETCPmg", "a.pmg", {Record("four.png", TextureFormat::RGB565, 1, 1)});
    T::Init();
    // "one" was read before the bad entry and stays. "three" is absent because the error also ends
    // the reading of later files of that kind, here b.jmg.
    EXPECT_EQ(T::jpgInfos().size(), 1u);
    EXPECT_TRUE(T::jpgInfos().contains("one"));
    // Entries are numbered from 0, so entry 1 is the second of the two.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a.jmg: entry 1 of 2: the file name \"two_jpg\" has no \".\""));
    EXPECT_EQ(T::pngInfos().size(), 1u) << "the other kind is read";
    EXPECT_NE(T::GetJpg(U::UI, "one"), nullptr);
}

TEST_F(TextureManagerTest, ClearClosesTheArchivesAndTheNextReadOpensThemAgain) {
    WriteArchive("ETCJmg", "a.jmg", {Record("a.jpg", TextureFormat::RGB565, 1, 1, 1), Record("b.jpg", TextureFormat::RGB565, 1, 1, 2)});
    T::Init();
    // Loading "a" makes the manager read from the archive before Clear. "b" is left alone so that
    // its later load cannot be answered from the cache.
    ASSERT_NE(T::GetJpg(U::UI, "a"), nullptr);
    T::Clear();
    // A new file in its place, as an update leaves it: an archive kept open
    // would still read the old one.
    WriteArchive("ETCJmg", "next", {Record("a.jpg", TextureFormat::RGB565, 1, 1, 1), Record("b.jpg", TextureFormat::RGB565, 1, 1, 3)});
    // The rename puts a different file under the old name; writing into a.jmg itself could also
    // show the new bytes through a handle that was still open.
    fs::rename(dir / "data" / "ETCJmg" / "next", dir / "data" / "ETCJmg" / "a.jmg");
    // Init is not called again: the kept tables locate the record. That works here because the new
    // archive has the same names, formats and sizes, so its records lie at the same positions.
    const platform::Texture2D* b = T::GetJpg(U::UI, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rawData(), std::vector<std::uint8_t>(2, 3)) << "read from the file as it is now";
    EXPECT_TRUE(T::jpgInfos().contains("a")) << "the tables remain";
}

}  // namespace
}  // namespace quarnel
