// The built client with its built-in first scene, booting against a server it
// cannot use: the fatal dialog is drawn above the opaque loading screen, and
// the log names the address, the cause and the dialog's text, and no secret.
#include "devserver/StaticFileServer.h"
#include "integration/ChildProcess.h"
#include "integration/LocalServers.h"
#include "integration/ScreenProbe.h"
#include "platform_ui/GoldenImage.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// The built-in scene's colours, in 0..255.
constexpr Rgb kLoadingScreen{0.05 * 255, 0.05 * 255, 0.08 * 255};
constexpr Rgb kDialogBackground{0.1 * 255, 0.1 * 255, 0.15 * 255};
constexpr double kDialogAlpha = 0.95;
constexpr Rgb kConfirm{0.8 * 255, 0.6 * 255, 0.2 * 255};
constexpr Rgb kWhite{255, 255, 255};

// Screen pixels from the bottom-left corner of the 1280 x 720 frame, from the
// scene's anchors: Image_BG 720 x 360 at the centre, x 280..1000, y 180..540;
// Text_Message 660 x 220 raised 40 from it, x 310..970, y 290..510;
// Image_ChooseDone 200 x 64 anchored to the bottom edge of Image_BG and
// raised 60, x 540..740, y 208..272. The loading screen fills the frame.
const Probe kProbes[] = {
    {283, 183, Over(kDialogBackground, kDialogAlpha, kLoadingScreen), "dialog, bottom-left corner"},
    {996, 183, Over(kDialogBackground, kDialogAlpha, kLoadingScreen), "dialog, bottom-right corner"},
    {283, 536, Over(kDialogBackground, kDialogAlpha, kLoadingScreen), "dialog, top-left corner"},
    {996, 536, Over(kDialogBackground, kDialogAlpha, kLoadingScreen), "dialog, top-right corner"},
    {294, 360, Over(kDialogBackground, kDialogAlpha, kLoadingScreen), "dialog, left of the message"},
    {543, 211, kConfirm, "confirm, bottom-left corner"},
    {736, 268, kConfirm, "confirm, top-right corner"},
    {640, 240, kConfirm, "confirm, centre"},
    {276, 360, kLoadingScreen, "left of the dialog"},
    {1004, 360, kLoadingScreen, "right of the dialog"},
    {640, 545, kLoadingScreen, "above the dialog"},
    {640, 175, kLoadingScreen, "below the dialog"},
};

constexpr Box kMessageBox{310, 290, 969, 509};

class BootDialogTest : public ::testing::Test {
protected:
    // The client's app.json for a file server at `httpPath`.
    void WriteConfig(const std::string& httpPath, const std::optional<fs::path>& caFile) const {
        nlohmann::json config = {{"http_path", httpPath},           {"download_platform", "demo"},
                                 {"script_key", kCipher.key},      {"script_iv", kCipher.iv},
                                 {"socket_xor", 90},               {"reachability", "online"},
                                 {"request_timeout_s", 5}};
        if (caFile) config["ca_file"] = caFile->string();
        WriteFile(readonly / "app.json", config.dump(2));
    }

    void ExpectDialogDrawn() const {
        ExpectProbes(picture, kProbes);
        // The message: white glyphs inside its rectangle, over the dialog.
        const Glyphs glyphs = GlyphsIn(picture, kMessageBox, 3 * 128);
        ASSERT_GT(glyphs.pixels, 500);
        ExpectColour(glyphs.brightest, kWhite, "brightest message pixel");
    }

    // The log line holding every fragment, in order; empty when none does.
    static std::string LineWith(const std::string& log, const std::vector<std::string>& fragments) {
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            std::size_t at = 0;
            for (const std::string& fragment : fragments) {
                at = line.find(fragment, at);
                if (at == std::string::npos) break;
                at += fragment.size();
            }
            if (at != std::string::npos) return line;
        }
        return "";
    }

    TempFolder temp;
    const fs::path readonly = temp.path / "readonly";
    test::Picture picture;
};

TEST_F(BootDialogTest, AServerTheClientCannotUseShowsTheDialogAboveTheLoadingScreenAndLogsWhy) {
    std::unique_ptr<devserver::StaticFileServer> otherHost;
    const struct Case {
        const char* name;
        // Writes app.json; returns the server address in it.
        std::function<std::string()> arrange;
        std::string cause;
    } cases[] = {
        {"closed port",
         [&] {
             const std::string address = "https://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/";
             WriteConfig(address, std::nullopt);
             return address;
         },
         "connect"},
        {"certificate for another host",
         [&] {
             fs::create_directories(temp.path / "root");
             otherHost = std::make_unique<devserver::StaticFileServer>(
                 temp.path / "root",
                 devserver::LocalCertificates::Generate(temp.path / "other", "Other CA", {"files.example"}));
             otherHost->Start();
             WriteConfig(otherHost->baseAddress(), otherHost->certificates().caCertificate);
             return otherHost->baseAddress();
         },
         "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string address = c.arrange();
        const fs::path data = temp.path / c.name / "data", screenshot = temp.path / c.name / "screen.png",
                       logFile = temp.path / c.name / "client.log";
        std::string output;
        // Over three seconds of game time: past the logo, onto the loading screen.
        const int exitCode = RunProgram({QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(),
                                         "--log-file", logFile.string(), "--frames", "200", "--fast", "--screenshot",
                                         screenshot.string()},
                                        &output);
        ASSERT_EQ(exitCode, 0) << output;
        std::optional<test::Picture> shot = test::LoadPng(screenshot);
        ASSERT_TRUE(shot) << "no screenshot: " << output;
        picture = std::move(*shot);
        ASSERT_EQ(picture.width, 1280);
        ASSERT_EQ(picture.height, 720);
        ExpectDialogDrawn();

        const std::string log = ReadFile(logFile);
        EXPECT_NE(LineWith(log, {"[info] Load " + address + "ResourcePath_ANDROID.dat?"}), "") << log;
        EXPECT_NE(LineWith(log, {"[error] " + address + "ResourcePath_ANDROID.dat?", " : ", c.cause}), "") << log;
        EXPECT_NE(LineWith(log, {"[error] Dialog : FTP連接失敗，請確認網路狀況後，重新啟動遊戲！", "遊戲版本：2.4"}), "")
            << log;
        EXPECT_EQ(log.find(kCipher.key), std::string::npos) << "the script key is a secret";
        EXPECT_EQ(log.find(kCipher.iv), std::string::npos) << "the script vector is a secret";
        if (otherHost) otherHost->Stop();
    }
}

}  // namespace
}  // namespace quarnel::integration
