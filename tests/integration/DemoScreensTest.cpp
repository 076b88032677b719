// The demo game end to end: its source staged with the generated art,
// published and served over HTTPS, then the built client run headless twice
// with one store, playing its own input: the first run updates the store and
// stops on the login screen after a refused password, the second logs in and
// stops in the character creator with a look chosen and its clothes tinted,
// the third takes that look into the town, where the character walks, levels
// up and the bag is filled from the data pack. Each run's last frame is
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

// The creator's preview stands in the left panel.
constexpr Box kPreview{160, 80, 520, 620};
// The played look wears clothes 302, drawn with mid shade (170, 50, 70),
// tinted by the digits 1, 7, 8: each channel moves (digit - 4) * 25.
constexpr Rgb kClothesDrawn{170, 50, 70};
constexpr Rgb kClothesTinted{170 - 75, 50 + 75, 70 + 100};
// The town's first look wore clothes 301 (mid shade 60, 110, 200).
constexpr Rgb kDefaultClothes{60, 110, 200};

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

    // The player's stored sound switches for the next run.
    void StoreSoundSettings(int music, int effects) {
        fs::create_directories(data);
        WriteFile(data / "settings.json",
                  nlohmann::json{{"Quarnel_BackSound", music}, {"Quarnel_SoundEffect", effects}}.dump());
    }

    TempFolder temp;
    fs::path readonly = temp.path / "readonly", data = temp.path / "data";
};

TEST_F(DemoScreensTest, TheDemoShowsTheLoginScreenTheCreatorThenTheTownWithTheCreatedCharacterWalking) {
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
    fs::copy(source / "resources", readonly / "Resources", fs::copy_options::recursive);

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

    std::optional<test::Picture> creator = RunTo("CREATOR", &log);
    ASSERT_NE(log.find("Demo: stopping on screen creator"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: music audio/music"), std::string::npos) << "the music starts at the login";
    EXPECT_EQ(log.find("SoundManager: no audio clip"), std::string::npos) << "the music is a built-in clip";
    EXPECT_NE(log.find("Demo: creator tint Clothes 1,7,8"), std::string::npos);
    EXPECT_NE(log.find("Demo: sound click"), std::string::npos) << "the arrows click through the buttons' sound path";
    ASSERT_TRUE(creator);
    EXPECT_GT(PixelsNear(*creator, kPreview, kClothesTinted), 100) << "the preview wears the tinted clothes";
    EXPECT_EQ(PixelsNear(*creator, kPreview, kClothesDrawn), 0) << "and none of them untinted";
    test::ExpectMatchesGolden(*creator, kSourceDir / "tests/integration/golden/demo_creator.png");

    // The player has switched both sounds off: the demo asks for them and is told no.
    StoreSoundSettings(0, 0);
    std::optional<test::Picture> town = RunTo("TOWN", &log);
    ASSERT_NE(log.find("Demo: stopping on screen town"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: login accepted for hero01"), std::string::npos);
    EXPECT_NE(log.find("Demo: screen town"), std::string::npos);
    EXPECT_NE(log.find("from 5 layers"), std::string::npos) << "every layer came from the role archive";
    EXPECT_NE(log.find("Demo: bag holds 3 items"), std::string::npos) << "the bag reads the data pack's table";
    EXPECT_NE(log.find("Demo: creator done: body=101 hair=201 clothes=302 boots=402 weapon=501 Clothes=1,7,8"),
              std::string::npos);
    EXPECT_NE(log.find("Demo: level 3 after 240 frames of walking"), std::string::npos);
    EXPECT_NE(log.find("Demo: music off by the player's setting"), std::string::npos);
    EXPECT_EQ(log.find("Demo: music audio/music"), std::string::npos);
    EXPECT_NE(log.find("Demo: sound levelup muted by the player's setting"), std::string::npos);
    EXPECT_EQ(log.find("Demo: sound step\n"), std::string::npos) << "no effect plays against the setting";
    ASSERT_TRUE(town);
    ExpectProbes(*town, kTownProbes);
    EXPECT_GT(PixelsNear(*town, kCharacter, kSkin), 20) << "the character's face is where its walk ends";
    EXPECT_EQ(PixelsNear(*town, kStart, kSkin), 0) << "and no longer where it started";
    EXPECT_GT(PixelsNear(*town, kCharacter, kClothesTinted), 20) << "the town's character wears the created look";
    EXPECT_EQ(PixelsNear(*town, kCharacter, kDefaultClothes), 0) << "not the first look the town drew";
    test::ExpectMatchesGolden(*town, kSourceDir / "tests/integration/golden/demo_town.png");
}

}  // namespace
}  // namespace quarnel::integration
