// The demo game end to end: its source staged with the generated art,
// published and served over HTTPS, then the built client run headless twice
// with one store, playing its own input: the first run updates the store and
// stops on the login screen after a refused password, the second logs in and
// stops in the town with the character walking and the bag filled from the
// data pack. Each run's last frame is
// compared with its checked-in picture.
#include "integration/ChildProcess.h"
#include "integration/ScreenProbe.h"
#include "integration/ServedClient.h"
#include "platform_ui/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

const fs::path kSourceDir = QUARNEL_SOURCE_DIR;

// The settings `WriteClientConfig` wrote, with the defines that make the demo
// play its own input and stop on `screen`.
void StopOn(const fs::path& readonly, const std::string& screen) {
    nlohmann::json config = nlohmann::json::parse(ReadFile(readonly / "app.json"));
    config["defines"] = {"DEMO_AUTOPLAY", "DEMO_STOP_AT_" + screen};
    WriteFile(readonly / "app.json", config.dump(2));
}

// Colours the generator and the prefabs draw with, from the bottom-left.
constexpr Rgb kLoginBackground{0.12 * 255, 0.16 * 255, 0.3 * 255};
constexpr Rgb kButtonFill{70, 110, 190};
constexpr Rgb kTownPath{200, 180, 130};
const Probe kLoginProbes[] = {
    {60, 60, kLoginBackground, "background, bottom-left"},
    {1220, 660, kLoginBackground, "background, top-right"},
    {600, 200, kButtonFill, "the Enter button's face"},
};
// The town's crossing path runs along the screen's middle row.
const Probe kTownProbes[] = {{20, 360, kTownPath, "the path at the left edge"}};
// Where the character walks its last leg: down from (740, 260).
constexpr Box kCharacter{680, 150, 800, 300};
constexpr Box kStart{590, 250, 690, 420};
constexpr Rgb kSkin{250, 214, 180};

int PixelsNear(const test::Picture& picture, Box box, Rgb colour) {
    int count = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::uint8_t* p = PixelAt(picture, x, y);
            count += std::abs(p[0] - colour.r) <= 8 && std::abs(p[1] - colour.g) <= 8 && std::abs(p[2] - colour.b) <= 8;
        }
    }
    return count;
}

class DemoScreensTest : public ::testing::Test {
protected:
    // Runs the client until the demo stops on `screen`; its last frame.
    std::optional<test::Picture> RunTo(const std::string& screen, std::string* log) {
        StopOn(readonly, screen);
        const fs::path shot = temp.path / (screen + ".png"), logFile = temp.path / (screen + ".log");
        std::string output;
        const int status = RunProgram({QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(),
                                       "--fast", "--frames", "1500", "--log-file", logFile.string(), "--screenshot",
                                       shot.string()},
                                      &output);
        EXPECT_EQ(status, 0) << output;
        *log = ReadFile(logFile);
        return test::LoadPng(shot);
    }

    TempFolder temp;
    fs::path readonly = temp.path / "readonly", data = temp.path / "data";
};

TEST_F(DemoScreensTest, TheDemoShowsTheLoginScreenThenTheTownWithItsCharacterWalking) {
    const fs::path source = temp.path / "source", tree = temp.path / "tree";
    std::string output;
    ASSERT_EQ(RunProgram({"bash", (kSourceDir / "scripts/stage-demo.sh").string(), QUARNEL_TOOL, source.string()},
                         &output),
              0)
        << output;
    ASSERT_TRUE(fs::exists(source / "images/Jma/JMA_00001.jmxa"));
    ASSERT_TRUE(fs::exists(source / "archives/demo_art/town.png"));
    publish::TreePublisher::Publish(Options(source, tree, "rv1"));
    ServeProcess serve(tree, temp.path / "certs");
    WriteClientConfig(readonly, serve);

    std::string log;
    std::optional<test::Picture> login = RunTo("LOGIN", &log);
    ASSERT_NE(log.find("Demo: stopping on screen login"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: image packs current"), std::string::npos);
    EXPECT_NE(log.find("Demo: screen login"), std::string::npos);
    EXPECT_NE(log.find("Demo: login refused: The password takes 6 to 16 letters, digits or _"), std::string::npos)
        << "the played password has a character the checker refuses";
    ASSERT_TRUE(login);
    ASSERT_EQ(login->width, 1280);
    ASSERT_EQ(login->height, 720);
    ExpectProbes(*login, kLoginProbes);
    test::ExpectMatchesGolden(*login, kSourceDir / "tests/integration/golden/demo_login.png");

    std::optional<test::Picture> town = RunTo("TOWN", &log);
    ASSERT_NE(log.find("Demo: stopping on screen town"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: login accepted for hero01"), std::string::npos);
    EXPECT_NE(log.find("Demo: screen town"), std::string::npos);
    EXPECT_NE(log.find("from 5 layers"), std::string::npos) << "every layer came from the role archive";
    EXPECT_NE(log.find("Demo: bag holds 3 items"), std::string::npos) << "the bag reads the data pack's table";
    ASSERT_TRUE(town);
    ExpectProbes(*town, kTownProbes);
    EXPECT_GT(PixelsNear(*town, kCharacter, kSkin), 20) << "the character's face is where its walk ends";
    EXPECT_EQ(PixelsNear(*town, kStart, kSkin), 0) << "and no longer where it started";
    test::ExpectMatchesGolden(*town, kSourceDir / "tests/integration/golden/demo_town.png");
}

}  // namespace
}  // namespace quarnel::integration
