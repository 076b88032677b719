// The synchronous local loads, the data callbacks with their byte reader and
// the packed-data reader, over archives in the store.
#include "resource/BinaryReader.h"
#include "platform/SineWave.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Sprite.h"
#include "resource/AssetQueueFixture.h"
#include "resource/TextureManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;
using platform::LogLevel;
using LocalAssetAccessTest = testing::AssetQueueFixture;

// The bytes a data callback read, and the reader it was given.
struct DataRead {
    // Stays empty until the callback has run, which tells an immediate load from a queued one.
    std::vector<std::uint8_t> bytes;
    // Sharing ownership keeps the reader object alive after the callback, so a test can see that
    // it was closed. Null means the callback was never called.
    std::shared_ptr<BinaryReader> reader;
};

// The callback holds a bare pointer, so the DataRead must outlive the load; for a queued load that
// means until the queue is idle.
R::ByteReaderCallback ReadAll(DataRead* read) {
    return [read](const std::shared_ptr<BinaryReader>& reader) {
        // Stored before reading, so the call leaves a trace even if the read throws.
        read->reader = reader;
        read->bytes = reader->ReadBytes(static_cast<std::int64_t>(reader->remaining()));
    };
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Local loads and the queue share one table of open archives, bundleRequests. The next three tests
// cover who opens an archive first: the local load, the queue, or both at once.
TEST_F(LocalAssetAccessTest, ALocalLoadCallsBackBeforeItReturnsAndSharesTheArchiveWithTheQueue) {
    R& manager = R::instance();
    R::LoadLocalAsset("logo", "L", Record(1), 10);
    // No frame has run yet, so the delivery can only have come from inside the call.
    ASSERT_EQ(deliveries.size(), 1u) << "called before LoadLocalAsset returns";
    EXPECT_NE(dynamic_cast<platform::Texture2D*>(deliveries[0].asset.get()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load \"" + (data / "ui.bndl").string() + "\" "));
    ASSERT_TRUE(manager.bundleRequests.contains("common")) << "its dependency is opened first";
    const auto archive = manager.bundleRequests.at("ui").archive;
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(manager.bundleRequests.at("ui").state, AssetRequestInfo::ELoadState::Loaded);

    R::LoadLocalAsset("items", "L", Record(2), 20);
    EXPECT_EQ(manager.bundleRequests.at("ui").archive, archive) << "the open archive is reused";
    // A queued request needs frames to be served, unlike the local loads above, hence the wait for
    // Idle.
    Request("hero.prefab", "L", 3);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Opens("ui"), 0u) << "the queue did not open it again";
    EXPECT_EQ(manager.bundleRequests.at("ui").archive, archive);
}

// The reverse order: the queue opens the archive and the local load has to pick up that same
// object.
TEST_F(LocalAssetAccessTest, ALocalLoadReusesAnArchiveTheQueueOpened) {
    R& manager = R::instance();
    Request("logo", "L", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    const auto archive = manager.bundleRequests.at("ui").archive;
    ASSERT_NE(archive, nullptr);
    R::LoadLocalAsset("items", "L", Record(2), 20);
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager.bundleRequests.at("ui").archive, archive);
}

TEST_F(LocalAssetAccessTest, AnArchiveOpenedLocallyWhileTheQueueOpensItKeepsWhatItHandedOut) {
    R& manager = R::instance();
    Request("click", "L", 1);
    // The archive's open completes at the earliest in the frame after its request.
    ASSERT_TRUE(RunUntil([&] { return manager.bundleRequests.contains("sound"); }));
    // The test depends on catching this state, with the entry listed but its archive still
    // opening.
    ASSERT_EQ(manager.bundleRequests.at("sound").state, AssetRequestInfo::ELoadState::Loading);
    // A local load cannot wait for the queue, so it opens the archive itself and delivers before
    // the earlier request.
    R::LoadLocalAsset("tap", "L", Record(2), 20);
    ASSERT_EQ(deliveries.size(), 1u);
    const auto local = manager.bundleRequests.at("sound").archive;
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Tags(), (std::vector<int>{2, 1}));
    // When the queue's own open completes, it must keep the archive already in the table.
    // Replacing it would put the asset handed out above at risk.
    EXPECT_EQ(manager.bundleRequests.at("sound").archive, local);
    EXPECT_TRUE(deliveries[0].asset) << "the asset of the local load is still alive";
}

TEST_F(LocalAssetAccessTest, ADependencyAlreadyListedIsNotLoadedAgainEvenAfterItFailed) {
    R& manager = R::instance();
    // With its file moved away, the dependency fails to open but stays in the table with a null
    // archive.
    fs::rename(data / "common.bndl", dir / "common.bndl");
    Request("title", "L", 1);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_TRUE(manager.bundleRequests.contains("common"));
    ASSERT_EQ(manager.bundleRequests.at("common").archive, nullptr);
    // The file is back, so a second attempt would succeed and show in the log or the table. Being
    // listed is enough to prevent one.
    fs::rename(dir / "common.bndl", data / "common.bndl");
    log.Clear();

    R::LoadLocalAsset("logo", "L", Record(2), 20);
    // The picture is delivered although its dependency has no archive.
    EXPECT_EQ(Tags(), std::vector<int>{2});
    EXPECT_FALSE(log.Contains("common.bndl"));
    EXPECT_EQ(manager.bundleRequests.at("common").archive, nullptr);
}

TEST_F(LocalAssetAccessTest, MissingArchivesAssetsAndUnreadableArchivesAreReported) {
    // Three failures are told apart here. A missing archive file and an unknown name are logged
    // without a callback, while an archive that lacks the asset still calls back, with an empty
    // asset.
    fs::remove(data / "sound.bndl");
    R::LoadLocalAsset("click", "", Record(1), 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "StreamLoadData Data \"click\" Fail !! Asset Error : " +
                                                  (data / "sound.bndl").string()));
    R::LoadLocalAsset("ghost", "", Record(2), 20);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadLocalResource ghost not exist !! "));
    EXPECT_TRUE(deliveries.empty());

    R::LoadLocalAsset("gone", "", Record(3), 30);
    ASSERT_EQ(Tags(), std::vector<int>{3}) << "called even when the archive lacks the asset";
    EXPECT_FALSE(deliveries[0].asset);

    testing::WriteBytes(data / "sound.bndl", testing::BytesOf("not an archive"));
    // Empties the table, so that the load has to open the file now on disk.
    R::instance().bundleRequests.clear();
    // A file that is no archive is not merely logged like a missing one: the exception reaches the
    // caller.
    EXPECT_THROW(R::LoadLocalAsset("click", "", Record(4), 40), platform::FormatError);
}

TEST_F(LocalAssetAccessTest, ABuiltInResourceWithoutACallbackIsLoadedQuietly) {
    testing::WriteBytes(dir / "readonly/Resources/ui/splash.png", platform::testing::PngBytes(1, 2, 4, testing::kRedOverBlue));
    // The handler is empty, so the load must check it before calling.
    R::LoadLocalAsset("ui/splash", "", AssetRequestHandler{});
    EXPECT_FALSE(log.Contains(LogLevel::Error, "not exist"));
    auto* texture = R::ResourcesLoadTexture2D("ui/splash");
    ASSERT_NE(texture, nullptr);
    platform::Sprite* sprite = R::ResourcesLoadSprite("ui/splash");
    ASSERT_NE(sprite, nullptr);
    // The sprite refers to the very texture loaded before it, not to a second copy.
    EXPECT_EQ(sprite->texture().get(), texture);
    log.Clear();
    EXPECT_EQ(R::ResourcesLoadTexture2D("ui/absent"), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "the typed loads write nothing";
}

TEST_F(LocalAssetAccessTest, DataArrivesAsAByteReaderThatIsClosedAfterTheCallback) {
    DataRead now;
    // The local form calls back before it returns, so the bytes can be checked on the next line.
    R::LoadLocalData("items", "", ReadAll(&now));
    EXPECT_EQ(now.bytes, Bytes("1,sword"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Read Data items Start !!"));
    ASSERT_NE(now.reader, nullptr);
    // The test still owns the reader, yet reading fails: it is closed once the callback returns,
    // so a callback must copy what it wants to keep.
    EXPECT_THROW(now.reader->ReadByte(), platform::StateError);

    DataRead later;
    R::LoadData("items", "", ReadAll(&later));
    // Nothing has been read yet, because LoadData goes through the queue and needs frames.
    EXPECT_TRUE(later.bytes.empty());
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(later.bytes, Bytes("1,sword"));

    // An exception from the callback stays inside the load, and its text ends up in the log line.
    R::LoadLocalData("items", "", [](const std::shared_ptr<BinaryReader>&) { throw std::runtime_error("bad row"); });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Read Data items Fail !! bad row"));
}

TEST_F(LocalAssetAccessTest, DataOfAnAssetThatIsNoTextIsACallbackError) {
    DataRead read;
    R::LoadData("logo", "", ReadAll(&read));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The asset is a picture, so the load fails before a reader is made and the callback is never
    // entered.
    EXPECT_EQ(read.reader, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"logo\" Fail !! Callback Exception : "));
}

TEST_F(LocalAssetAccessTest, PackedDataIsReadStraightFromTheStore) {
    // The first four bytes are a little-endian integer, 0x2A or 42, followed by two bytes of text.
    testing::WriteBytes(data / "Sty" / "a.dat", {0x2A, 0x00, 0x00, 0x00, 'o', 'k'});
    std::int32_t first = 0;
    std::vector<std::uint8_t> rest;
    R::LoadResourcePackedData("Sty/a.dat", [&](const std::shared_ptr<BinaryReader>& reader) {
        first = reader->ReadInt32();
        // Asking for 10 bytes with 2 left returns those 2; a short read of this kind is no error.
        rest = reader->ReadBytes(10);
    });
    EXPECT_EQ(first, 42);
    EXPECT_EQ(rest, Bytes("ok"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "FileStream Read " + (data / "Sty/a.dat").string() + " !!"));

    R::LoadResourcePackedData("Sty/a.dat", [](const std::shared_ptr<BinaryReader>& reader) {
        // A double takes 8 bytes and the file has 6, so this throws inside the callback, where it
        // is caught and logged.
        reader->ReadDouble();
    });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FileStream Read " + (data / "Sty/a.dat").string() + " Fail !! "));

    EXPECT_NO_THROW(R::LoadResourcePackedData("Sty/absent.dat", nullptr)) << "no callback, no file opened";
    // Failing to open the file throws to the caller, unlike a failure inside the callback, and so
    // does a path that leaves the store.
    EXPECT_THROW(R::LoadResourcePackedData("Sty/absent.dat", [](const auto&) {}), platform::IoError);
    EXPECT_THROW(R::LoadResourcePackedData("../outside.dat", [](const auto&) {}), platform::ArgumentError);
}

// The legacy image store takes names outside its archives from the local
// load and keeps its own copy, whatever becomes of the archive.
TEST_F(LocalAssetAccessTest, TheImageStoreLoadsPicturesFromArchivesInTheStore) {
    // The image store is static, so it is emptied here and again at the end to keep pictures from
    // passing between tests.
    TextureManager::Reset();
    const platform::Texture2D* logo = TextureManager::GetJpg(ETextureUseType::UI, "logo");
    ASSERT_NE(logo, nullptr);
    // Rows count from the bottom, so y = 1 is the upper row of this picture, and y = 0, read
    // further down, is the blue one.
    EXPECT_EQ(logo->GetPixel(0, 1), (platform::Color{1, 0, 0, 1})) << "red on top";
    platform::RawImage* widget = engine->scene().CreateObject("image").AddComponent<platform::RawImage>();
    std::vector<bool> results;
    TextureManager::SetPngByCallBack(ETextureUseType::UI, "items", widget, [&](bool done) { results.push_back(done); });
    EXPECT_EQ(results, std::vector<bool>{false}) << "a text asset is no picture";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Get Png Fail !! items Not Found"));
    std::vector<platform::Texture2D*> delivered;
    TextureManager::GetBmpByCallBack(ETextureUseType::UI, "gone", [&](platform::Texture2D* t) { delivered.push_back(t); });
    // A picture that is not found still gets its callback, once and with null.
    EXPECT_EQ(delivered, std::vector<platform::Texture2D*>{nullptr}) << "the archive lacks it";

    // Unloads the archive together with its assets and then forgets it, so what the image store
    // still lists has to be its own.
    R::instance().bundleRequests.at("ui").archive->Unload(true);
    R::instance().bundleRequests.clear();
    ASSERT_TRUE(TextureManager::textureAssetDic().contains("logo"));
    // The use type differs from the first call, but the name is the same and the picture is found.
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::Scene, "logo")->GetPixel(0, 0), (platform::Color{0, 0, 1, 1}));
    TextureManager::Reset();
}

TEST_F(LocalAssetAccessTest, AudioComesThroughTheQueueAsAClipAndItsArchiveGoesOnceIdle) {
    Publish("voice", {{"sfx/chime.wav", platform::testing::SineWav(0.05)}}, {});
    R& manager = R::instance();
    // Registers the asset's name with its archive, as the lookup goes by name and not by file.
    manager.assets["chime"] = List("voice");
    std::vector<std::size_t> frames;
    platform::Ref<platform::AudioClip> kept;
    R::LoadAudio("chime", [&](platform::AudioClip* clip) {
        frames.push_back(clip->frames());
        kept = clip;
    });
    // A call for the empty name would add a 0 to the frames, so the single entry expected below
    // also rules that out.
    R::LoadAudio("", [&](platform::AudioClip*) { frames.push_back(0); });
    EXPECT_TRUE(frames.empty()) << "served from a later frame";
    // Idle alone is not enough here: the wait also lasts until the archive has left the table, so
    // that the clip is checked after its release.
    ASSERT_TRUE(RunUntil([&] { return Idle() && !manager.bundleRequests.contains("voice"); }));
    EXPECT_EQ(frames, std::vector<std::size_t>{2205}) << "0.05 s at 44,100 Hz, and nothing for the empty name";
    EXPECT_TRUE(kept) << "the clip outlives its released archive, for a script to play later";
}

TEST_F(LocalAssetAccessTest, AudioOfAnAssetThatIsNoClipIsACallbackError) {
    int calls = 0;
    R::LoadAudio("logo", [&](platform::AudioClip*) { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The kind is checked before the callback, so a script never receives a null or wrong clip
    // from a queued load of another asset.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Load \"logo\" Fail !! Callback Exception : "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not an audio clip"));
}

TEST_F(LocalAssetAccessTest, ABuiltInAudioClipLoadsQuietlyOrIsNothing) {
    testing::WriteBytes(dir / "readonly/Resources/sound/ding.wav", platform::testing::SineWav(0.01));
    testing::WriteBytes(dir / "readonly/Resources/sound/plain.txt", testing::BytesOf("no sound"));
    platform::AudioClip* clip = R::ResourceLoadAudioClip("sound/ding");
    ASSERT_NE(clip, nullptr);
    // 0.01 s at 44,100 Hz gives 441 frames.
    EXPECT_EQ(clip->frames(), 441u);
    EXPECT_EQ(R::ResourceLoadAudioClip("sound/plain"), nullptr) << "another kind is no clip";
    EXPECT_EQ(R::ResourceLoadAudioClip("sound/absent"), nullptr);
    // This covers the two failed loads as well: null is their only sign, and the caller has to
    // check for it.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace quarnel
