/*
 * Runs the resource manager's download, picture and local file functions from Lua against a real
 * local HTTPS server. SetUp writes the served files, starts the server, points the manager at it
 * and publishes its address to scripts as base. Blocking calls are checked by their return values,
 * and stepped loads by the callbacks that arrive while the engine runs. The file helpers are
 * checked against the data directory on disk.
 */
#include "script/ScriptFixture.h"

#include "platform/HttpsFixture.h"
#include "platform/PngBytes.h"
#include "platform/config/AppConfig.h"
#include "platform/web/WebRequest.h"
#include "resource/NeritResourceManager.h"

#include <fstream>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

// A script host beside a real HTTPS file server on 127.0.0.1 that is the
// resource manager's file server, serving resource version "rv1".
class ResourceWebSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        const fs::path files = root / "web";
        // The manager's downloads name files relative to the version directory: 'notes.txt' is
        // fetched from rv1/notes.txt.
        fs::create_directories(files / "rv1/pictures");
        std::ofstream(files / "rv1/notes.txt", std::ios::binary) << "公告";
        // write takes the length explicitly; streaming the literal with << would stop at the zero
        // byte.
        std::ofstream(files / "rv1/raw.bin", std::ios::binary).write("a\0b", 3);
        // Two RGBA pixels, one wide and two high, so that a swap of width and height would show in
        // the tests.
        const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
        const auto png = platform::testing::PngBytes(1, 2, 4, pixels);
        std::ofstream(files / "rv1/pictures/logo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        https = std::make_unique<platform::testing::LocalHttpsServer>(files, root / "certs");
        // Start returns before the server listens; one answered request proves it does.
        platform::WebRequest::Get(https->server().baseAddress())->SendBlocking();
        // Needs the server's address, so it comes after the server has been started.
        R::Configure(platform::AppConfig(
            nlohmann::json{{"http_path", https->server().baseAddress()}, {"download_platform", "test"}}));
        R::resourceVersion = "rv1";
        host->Initialize();
        Run("base = '" + https->server().baseAddress() + "'");
    }

    // The version is static and must not leak into other tests. The server is stopped before the
    // base teardown, as its files and certificates lie under the fixture's root.
    void TearDown() override {
        R::resourceVersion.clear();
        https.reset();
        ScriptFixture::TearDown();
    }

    std::unique_ptr<platform::testing::LocalHttpsServer> https;
};

TEST_F(ResourceWebSurfaceTest, BlockingDownloadsGiveTheBodyOrNil) {
    EXPECT_EQ(Eval("NeritResourceManager.DownloadText('notes.txt', false)"), "公告");
    EXPECT_EQ(Eval("NeritResourceManager.DownloadText('missing.txt', false) == nil"), "true");
    EXPECT_EQ(Eval("#NeritResourceManager.DownloadFile('raw.bin', false)"), "3") << "bytes pass whole, zero included";
    EXPECT_EQ(Eval("NeritResourceManager.DownloadTexture('pictures/logo.png', false).height"), "2");
    EXPECT_EQ(Eval("NeritResourceManager.DownloadTexture('pictures/logo.png', true) == nil"), "true");
    EXPECT_EQ(Eval("NeritResourceManager.SendSite(base .. 'rv1/notes.txt')"), "公告");
    // SendSite takes a full address and reports failure as an empty string, where the Download
    // functions give nil.
    EXPECT_EQ(Eval("NeritResourceManager.SendSite(base .. 'rv1/missing.txt')"), "");
}

TEST_F(ResourceWebSurfaceTest, StepWisePictureLoadsCallTheScriptLater) {
    // The number given to LoadTextureByTask is handed to whichever callback runs, so a script can
    // match answers to requests. The missing picture has no success callback and must still report
    // its failure.
    Run("answers = {} "
        "NeritResourceManager.LoadTexture('pictures/logo.png', function(t) answers.plain = t.width end) "
        "NeritResourceManager.LoadTextureByTask('pictures/logo.png', 4, "
        "  function(t, i) answers.slot = i .. ':' .. t.height end, function(i) answers.wrong = i end) "
        "NeritResourceManager.LoadTextureByTask('pictures/missing.png', 5, nil, function(i) answers.failed = i end)");
    EXPECT_EQ(Eval("answers.plain"), "nil") << "the loads return at once";
    // The chained "and" stays nil until all three answers are in; the limit of 600 frames keeps a
    // lost answer from looping forever.
    for (int frame = 0; frame < 600 && Eval("answers.plain and answers.slot and answers.failed") == "nil"; ++frame) {
        engine->Step(0.016f);
    }
    EXPECT_EQ(Eval("answers.plain"), "1");
    EXPECT_EQ(Eval("answers.slot"), "4:2");
    EXPECT_EQ(Eval("answers.failed"), "5");
    // A load that succeeds must not call its failure callback as well.
    EXPECT_EQ(Eval("answers.wrong"), "nil");
}

TEST_F(ResourceWebSurfaceTest, LocalFileHelpersKeepToTheStore) {
    // The doubled backslash leaves \0 for Lua to read, which makes a three-byte string with a zero
    // in the middle.
    Run("NeritResourceManager.WriteByte('cache/a.bin', 'x\\0y')");
    EXPECT_EQ(Eval("#NeritResourceManager.ReadByte('cache/a.bin')"), "3");
    Run("NeritResourceManager.WriteByteAtPackedLocal('packed.bin', 'p')");
    EXPECT_EQ(Eval("NeritResourceManager.ReadByte('packed.bin')"), "p");
    Run("NeritResourceManager.RemoveFile('cache/a.bin')");
    EXPECT_EQ(Eval("NeritResourceManager.ReadByte('cache/a.bin') == nil"), "true");
    EXPECT_FALSE(fs::exists(data / "cache/a.bin"));
    // One name climbs out of the store and the other is absolute. Both must raise an error that
    // scripts can catch.
    for (const char* call : {"WriteByte('../out.bin', 'x')", "RemoveFile('/etc/hostname')"}) {
        Run(std::string("ok, message = pcall(function() NeritResourceManager.") + call + " end)");
        EXPECT_EQ(Eval("ok"), "false") << call;
        EXPECT_NE(Eval("message").find("does not name a file in the store"), std::string::npos) << Eval("message");
    }
    // The refusal has to come before the write, so no file may appear beside the data directory.
    EXPECT_FALSE(fs::exists(data.parent_path() / "out.bin"));
}

}  // namespace
}  // namespace quarnel::test
