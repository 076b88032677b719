/*
 * Drives asset bundles and web requests from scripts over real engine frames. A test starts an
 * operation in a script, sees that it is still open before a frame has run, then steps the engine
 * until the script reports it done and reads the outcome. Bundle archives are written on the spot
 * below the fixture's directories. The web fixture builds on the bundle fixture to share its
 * stepping helper, and adds a local server that must answer before the first script request.
 */
#include "script/ScriptFixture.h"

#include "platform/HttpsFixture.h"
#include "platform/web/WebRequest.h"
#include "publish/AssetArchiveWriter.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

class EngineAsyncSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
    // Runs frames until the script condition holds (or a generous bound).
    void StepUntil(const std::string& condition) {
        // Gives up after 5000 frames, which is 80 s of game time (5000 * 0.016) but may be little
        // over 5 s of real time. The sleep gives background work time to finish between frames.
        // The condition must yield a boolean, since its text is compared with "true".
        for (int i = 0; i < 5000 && Eval(condition) != "true"; ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(Eval(condition), "true") << condition;
    }
    fs::path WriteArchive(const fs::path& where) {
        const fs::path text = root / "source" / "greeting.txt";
        fs::create_directories(text.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the archive writer reads it.
        std::ofstream(text) << "hello there";
        const pack::Bytes zip = publish::AssetArchiveWriter::Write({{"texts/greeting.txt", text}});
        fs::create_directories(where.parent_path());
        std::ofstream(where, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
        return where;
    }
};

TEST_F(EngineAsyncSurfaceTest, AssetBundlesLoadInTheBackgroundAndCompleteOnAFrame) {
    const fs::path archive = WriteArchive(data / "bundles" / "words.bndl");
    // Forward slashes keep the path intact inside a quoted Lua string, where a backslash would
    // start an escape.
    Run("path = '" + archive.generic_string() + "'");
    Run(R"(
        opening = AssetBundle.LoadFromFileAsync(path)
        opening:OnCompleted(function() opened = true end)
    )");
    // Must come before any Step: completion reaches the script on a frame, however fast the file
    // was read.
    EXPECT_EQ(Eval("opening.isDone"), "false");
    StepUntil("opened == true");
    Run(R"(
        bundle = opening.assetBundle
        names = table.concat(bundle:GetAllAssetNames(), ',')
        loading = bundle:LoadAssetAsync('greeting', 'TextAsset')
    )");
    EXPECT_EQ(Eval("names .. ' ' .. tostring(bundle:Contains('greeting'))"), "greeting true");
    StepUntil("loading.isDone");
    EXPECT_EQ(Eval("loading.asset.text .. ' ' .. loading.progress"), "hello there 1");
    // Opens the same archive a second time while the first bundle is still loaded, here without
    // waiting for a frame.
    EXPECT_EQ(Eval("AssetBundle.LoadFromFile(path):LoadAsset('greeting').name"), "greeting");
    Run("bundle:Unload(true)");
    EXPECT_EQ(Eval("tostring(loading.asset)"), "nil") << "unloading with its assets destroys them";
}

TEST_F(EngineAsyncSurfaceTest, AssetBundlesOpenOnlyFromTheInstallationOrTheLocalStore) {
    // The archive itself is valid and lies under root but not under data, so only its place can
    // cause the refusal.
    const fs::path outside = WriteArchive(root / "elsewhere" / "words.bndl");
    for (const char* call : {"AssetBundle.LoadFromFile", "AssetBundle.LoadFromFileAsync"}) {
        // Both forms raise at the call itself; the asynchronous one does not hand back an
        // operation that fails later.
        Run(std::string("ok, message = pcall(") + call + ", '" + outside.generic_string() + "')");
        EXPECT_EQ(Eval("ok"), "false") << call;
        EXPECT_THAT(Eval("message"), ::testing::HasSubstr("only from the read-only or the data directory")) << call;
    }
}

// A script host beside a real HTTPS file server on 127.0.0.1 that the web
// settings trust.
class EngineWebSurfaceTest : public EngineAsyncSurfaceTest {
protected:
    void SetUp() override {
        EngineAsyncSurfaceTest::SetUp();
        const fs::path files = root / "web";
        fs::create_directories(files);
        std::ofstream(files / "motd.txt", std::ios::binary) << "勇者";
        https = std::make_unique<platform::testing::LocalHttpsServer>(files, root / "certs");
        // Start returns before the server listens; one answered request proves it does.
        platform::WebRequest::Get(https->server().baseAddress())->SendBlocking();
        // Scripts append file names directly, as in base .. 'motd.txt', so the address has to end
        // with a slash.
        Run("base = '" + https->server().baseAddress() + "'");
    }
    void TearDown() override {
        // Stopped before the base fixture is taken down, because the server's files and
        // certificates lie under root.
        https.reset();
        EngineAsyncSurfaceTest::TearDown();
    }

    std::unique_ptr<platform::testing::LocalHttpsServer> https;
};

TEST_F(EngineWebSurfaceTest, WebRequestsRunOverFramesAndReportTheirOutcome) {
    Run(R"(
        found = WebRequest.Get(base .. 'motd.txt'):SendWebRequest()
        missing = WebRequest.Get(base .. 'none.txt')
        missing:SendWebRequest()
    )");
    EXPECT_EQ(Eval("found.isDone"), "false");
    StepUntil("found.isDone and missing.isDone");
    EXPECT_EQ(Eval("found.downloadHandler.text .. ' ' .. found.responseCode .. ' ' .. tostring(found.error)"),
              "勇者 200 nil");
    EXPECT_EQ(Eval("tostring(missing.isHttpError) .. ' ' .. missing.responseCode"), "true 404");
    EXPECT_THAT(Eval("missing.error"), ::testing::HasSubstr("404"));
    // Nothing listens on this port, so no HTTP answer exists: the failure counts as a network
    // error, unlike the 404 above.
    Run("closed = WebRequest.Get('https://127.0.0.1:" + std::to_string(platform::testing::ClosedLoopbackPort()) +
        "/x'):SendWebRequest()");
    StepUntil("closed.isDone");
    EXPECT_EQ(Eval("tostring(closed.isNetworkError) .. ' ' .. tostring(closed.error ~= nil)"), "true true");
}

}  // namespace
}  // namespace quarnel::test
