// Scripts request assets through NeritResourceManager.Load with a script
// function and receive (name, asset, args) from a later frame's Update.
#include "script/ScriptFixture.h"

#include "platform/SineWave.h"
#include "platform/core/Log.h"
#include "publish/AssetArchiveWriter.h"
#include "resource/NeritResourceManager.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

// Gives each test a one-file archive, ui.bndl, and registers its bundle by hand in the manager, so
// that the asset name "items" leads to the text "1,sword". Tests then drive the manager from
// script code and step the engine when a result is due in a later frame.
class AssetRequestSurfaceTest : public ScriptFixture {
protected:
    platform::LogCapture log;

    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        const fs::path items = root / "source" / "tables" / "items.txt";
        fs::create_directories(items.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the archive writer reads it.
        std::ofstream(items, std::ios::binary) << "1,sword";
        const pack::Bytes zip = publish::AssetArchiveWriter::Write({{"tables/items.txt", items}});
        std::ofstream(data / "ui.bndl", std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
        R& manager = R::instance();
        manager.bundleContainer.emplace();
        manager.bundleContainer->bundles["ui"] = BundleInfo("ui", "archives/ui", 0, 0, false, {{"tables/items.txt"}}, {});
        manager.assets["items"] = manager.bundleContainer->bundles["ui"];
        // Drops what the set-up logged, so a test can require that the log is empty.
        log.Clear();
    }

    // Steps frames until the script expression is true; false when it never was.
    bool RunUntil(const std::string& condition) {
        // The condition is tested before each step, so one that already holds costs no frame. Each
        // round advances the engine by 0.016 s but also sleeps a real millisecond, giving work on
        // other threads time to finish; a condition that stays false gives up after at least two
        // real seconds.
        for (int i = 0; i < 2000; ++i) {
            if (Eval(condition) == "true") return true;
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(AssetRequestSurfaceTest, AScriptFunctionReceivesTheNameTheAssetAndItsOwnArguments) {
    Run(R"(
        received = {}
        given = {7, "seven"}
        NeritResourceManager.Load("items", "", function(name, asset, args)
            received[#received + 1] = {name = name, text = asset.text, args = args}
        end, given)
    )");
    EXPECT_EQ(Eval("#received"), "0") << "never from inside Load";
    ASSERT_TRUE(RunUntil("#received == 1"));
    EXPECT_EQ(Eval("received[1].name"), "items");
    EXPECT_EQ(Eval("received[1].text"), "1,sword");
    // Lua compares tables by identity, so this proves that the callback gets the very table passed
    // in, not a copy.
    EXPECT_EQ(Eval("received[1].args == given"), "true");
    EXPECT_EQ(Eval("received[1].args[2]"), "seven");
}

TEST_F(AssetRequestSurfaceTest, AudioClipsReachScriptsFromTheQueueAndTheBuiltInResources) {
    const fs::path chime = root / "source" / "sfx" / "chime.wav";
    fs::create_directories(chime.parent_path());
    const pack::Bytes wav = platform::testing::SineWav(0.05);
    std::ofstream(chime, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const pack::Bytes zip = publish::AssetArchiveWriter::Write({{"sfx/chime.wav", chime}});
    std::ofstream(data / "voice.bndl", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    R& manager = R::instance();
    manager.bundleContainer->bundles["voice"] = BundleInfo("voice", "archives/voice", 0, 0, false, {{"sfx/chime.wav"}}, {});
    manager.assets["chime"] = manager.bundleContainer->bundles["voice"];
    fs::create_directories(root / "readonly/Resources/sound");
    // The same sound also goes under Resources with no bundle entry, so that it can be loaded
    // directly by a path without its extension.
    fs::copy_file(chime, root / "readonly/Resources/sound/ding.wav");

    Run(R"(
        clips = {}
        NeritResourceManager.LoadAudio("chime", function(clip) clips[#clips + 1] = clip end)
        NeritResourceManager.LoadAudio("items", function(clip) clips[#clips + 1] = "not a clip" end)
    )");
    // The chime is the one entry expected: "items" is a text, so its request must not reach the
    // script function that would add a second.
    ASSERT_TRUE(RunUntil("#clips == 1"));
    EXPECT_EQ(Eval("clips[1].name"), "chime");
    // 0.05 s of sound in 2205 samples means 44100 samples a second.
    EXPECT_EQ(Eval("clips[1].samples"), "2205");
    EXPECT_EQ(Eval("clips[1].length"), "0.05");
    EXPECT_EQ(Eval("NeritResourceManager.ResourceLoadAudioClip('sound/ding').channels"), "2");
    EXPECT_EQ(Eval("NeritResourceManager.ResourceLoadAudioClip('sound/none')"), "nil");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Load \"items\" Fail !! Callback Exception : "));
}

TEST_F(AssetRequestSurfaceTest, ANilOrEmptyNameIsIgnoredAndAFailingCallbackLeavesTheNext) {
    Run(R"(
        calls = 0
        NeritResourceManager.Load(nil, "", function() calls = calls + 1 end, {})
        NeritResourceManager.Load("", nil, function() calls = calls + 1 end, {})
    )");
    // Looking at the queue before any frame is stepped shows that the two requests were never
    // entered, rather than dropped later.
    EXPECT_TRUE(R::instance().assetRequests.empty());
    EXPECT_TRUE(log.Lines().empty());

    Run(R"(
        NeritResourceManager.Load("items", nil, function() error("no table today") end, {})
        NeritResourceManager.Load("items", nil, function(name) calls = calls + 1 end)
    )");
    // Both requests name the same asset, and only the second callback counts. Reaching 1 therefore
    // shows that the error raised by the first did not stop the second, and that the two ignored
    // requests added nothing.
    ASSERT_TRUE(RunUntil("calls == 1"));
    // The manager's prefix and the script's own message are looked for separately, so the text
    // between them is left open.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Load \"items\" Fail !! Callback Exception : "));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no table today"));
}

TEST_F(AssetRequestSurfaceTest, UnloadAndBuiltInResourcesAreReachable) {
    fs::create_directories(root / "readonly" / "Resources");
    std::ofstream(root / "readonly" / "Resources" / "motd.txt", std::ios::binary) << "welcome";
    EXPECT_EQ(Eval("NeritResourceManager.ResourcesLoad('motd').text"), "welcome");
    EXPECT_EQ(Eval("NeritResourceManager.ResourcesLoad('absent')"), "nil");
    Run("NeritResourceManager.Unload('UI')");
    // No frame has been stepped, so the request is still waiting, under the name exactly as the
    // script spelled it: "UI", although the bundle is registered as "ui".
    EXPECT_TRUE(R::instance().unloadRequests.contains("UI"));
    EXPECT_EQ(Eval("type(NeritResourceLoadCallback)"), "table");
}

TEST_F(AssetRequestSurfaceTest, LocalLoadsAndDataReadersReachScripts) {
    // The explicit length of 12 keeps the zero bytes, the first of which would end a plain C
    // string. The script reads them back as a 32-bit integer of four bytes and a 64-bit one of
    // eight.
    std::ofstream(data / "numbers.dat", std::ios::binary) << std::string("\x07\x00\x00\x00\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12);
    Run(R"(
        got = nil
        NeritResourceManager.LoadLocalAsset("items", "", function(name, asset, args) got = asset.text .. args.suffix end,
                                            {suffix = "!"})
        rows = nil
        NeritResourceManager.LoadLocalData("items", nil, function(reader) rows = reader:ReadBytes(reader.remaining) end)
        numbers = {}
        NeritResourceManager.LoadResourcePackedData("numbers.dat", function(reader)
            numbers = {reader:ReadInt32(), reader:ReadInt64()}
        end)
    )");
    // These checks follow Run with no frame between them, so they hold only if each callback ran
    // inside its load call.
    EXPECT_EQ(Eval("got"), "1,sword!") << "a local load calls back before it returns";
    EXPECT_EQ(Eval("rows"), "1,sword");
    EXPECT_EQ(Eval("numbers[1]"), "7");
    EXPECT_EQ(Eval("numbers[2]"), "-2");
    // On failure pcall returns false and then the message, so select(2, ...) picks the message. A
    // path that climbs out with ".." must raise a script error.
    EXPECT_NE(Eval("select(2, pcall(NeritResourceManager.LoadResourcePackedData, '../x', function() end))")
                  .find("does not name a file in the store"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
