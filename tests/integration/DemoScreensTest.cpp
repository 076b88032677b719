// The demo game end to end: its source staged with the generated art,
// published and served over HTTPS next to its game server, then the built
// client run headless twice with one store: the first run updates the store
// and shows the login screen; the second replays the shipped walk-through
// over the current store (a password the checker refuses, one the game
// server refuses, the right one, a look chosen and tinted in the creator, a
// chat line in the town and a walk in eight directions with that look,
// levelling up, then the town's bar to the menu and each of its pages) and
// pictures each screen at the frames the recording names, each compared with
// its checked-in picture.
#include "integration/ChildProcess.h"
#include "integration/DemoSite.h"
#include "integration/ScreenProbe.h"
#include "platform_ui/GoldenImage.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

const fs::path kSourceDir = QUARNEL_SOURCE_DIR;
const fs::path kWalkthrough = kSourceDir / "demo/walkthrough.input";
constexpr const char* kFirstRunFrames = "400";
// The account the walk-through logs in with, and its chat line.
const DemoPlayer kPlayer{"demo1", "quarnel_demo", "大家好，我是 demo1", {}};

// A picture the walk-through asks for: `name` after `frame` frames.
struct WalkPicture {
    long frame = 0;
    std::string name;
};

// The recording's "# screenshot FRAME NAME" lines.
std::vector<WalkPicture> PicturesOf(const std::string& recording) {
    std::vector<WalkPicture> pictures;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string hash, word;
        WalkPicture picture;
        if (words >> hash >> word >> picture.frame >> picture.name && hash == "#" && word == "screenshot") {
            pictures.push_back(picture);
        }
    }
    return pictures;
}

// The screen a picture shows: its name up to a "_<view>".
std::string ScreenOf(const WalkPicture& picture) { return picture.name.substr(0, picture.name.find('_')); }

// The screen the scripts logged last ("Demo: screen <name>") before the
// client logged writing `file`; empty when it never did.
std::string ScreenAtPicture(const std::string& log, const fs::path& file) {
    std::string screen;
    std::istringstream lines(log);
    const std::string shown = "Demo: screen ", written = ": " + file.string();
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find(shown); at != std::string::npos) screen = line.substr(at + shown.size());
        if (line.find("Screenshot after frame ") != std::string::npos && line.ends_with(written)) return screen;
    }
    return {};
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
// Where the walk-through's last leg (down, facing the player) is pictured,
// to the right of where the character started.
constexpr Box kCharacter{700, 350, 780, 430};
constexpr Box kStart{590, 250, 690, 420};
constexpr Rgb kSkin{250, 214, 180};

// The creator's preview stands in the left panel.
constexpr Box kPreview{160, 80, 520, 620};
// The recorded look wears clothes 302, drawn with mid shade (170, 50, 70),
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

// The menu: the frame at (640, 340), its pages' area centred at (770, 330).
// The list's window is 432 high over rows 72 apart: six rows show, one more
// is kept each side, and a drag of 360 (five rows) puts the sixth item, the
// green potion, in the first row, its icon at (406, 520).
constexpr Box kFirstRowIcon{386, 500, 426, 540};
constexpr Rgb kGreenPotion{50, 170, 70};
// The radar, 320 across at (600, 330): corner j of five at angle 72 j + 270
// degrees and radius 160 x value / 100, its disc on the outline's inner
// edge, 3 (the outline's thickness) nearer the centre.
constexpr Rgb kRadarOutline{4, 5, 255};
Box RadarCorner(int j, double value) {
    const double angle = (72.0 * j + 270) * 3.14159265358979 / 180, radius = -(160 * value / 100) + 3;
    const int x = static_cast<int>(std::lround(600 + radius * std::cos(angle)));
    const int y = static_cast<int>(std::lround(330 + radius * std::sin(angle)));
    return {x - 3, y - 3, x + 3, y + 3};
}
// The shop settled on its second page: the blue potion on the second card,
// at (680, 402).
constexpr Box kSecondCardIcon{660, 382, 700, 422};
constexpr Rgb kBluePotion{50, 90, 220};
// The first story's inline picture, the atlas's red potion, ends its line.
constexpr Box kFirstStoryLine{380, 490, 1200, 530};
constexpr Rgb kRedPotion{200, 40, 60};
// Below the first story's link "shop" (x 628 to 676), its underline in the
// link's colour.
constexpr Box kShopUnderline{630, 496, 660, 499};
constexpr Rgb kLinkBlue{0x2a, 0x5f, 0xc0};

// What a run stopped on a menu page shows: log lines, and at least so many
// pixels of a colour in a box.
struct PixelCheck {
    Box box;
    Rgb colour;
    int atLeast;
    const char* what;
};
struct MenuPage {
    std::string name;
    std::vector<std::string> logLines;
    std::vector<PixelCheck> pixels;
};

std::vector<MenuPage> MenuPages() {
    return {
        {"inventory",
         {"Demo: inventory of 40 items in 8 rows"},
         {{kFirstRowIcon, kGreenPotion, 50, "the dragged list shows its sixth item first"}}},
        {"stats",
         {"Demo: stats radar of 5 sides"},
         {{RadarCorner(0, 72), kRadarOutline, 20, "strength 72, straight up"},
          {RadarCorner(3, 85), kRadarOutline, 20, "vitality 85, down right"}}},
        {"shop",
         {"Demo: shop page 2 of 3", "Demo: bought red potion for 12, 108 gold left"},
         {{kSecondCardIcon, kBluePotion, 50, "the snap settled on the second page"}}},
        {"news",
         {"Demo: news of 3 stories", "Demo: link item:23"},
         {{kFirstStoryLine, kRedPotion, 30, "the inline picture from the atlas"},
          {kShopUnderline, kLinkBlue, 40, "the link is underlined"}}},
    };
}

class DemoScreensTest : public ::testing::Test {
protected:
    // Runs the client over the test's store; its log.
    std::string RunClient(const std::string& run, std::vector<std::string> options) {
        const fs::path logFile = temp.path / (run + ".log");
        std::vector<std::string> argv{QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(),
                                      "--fast", "--log-file", logFile.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        std::string output;
        EXPECT_EQ(RunProgram(argv, &output), 0) << output;
        return ReadFile(logFile);
    }

    // The player's stored sound switches for the next run.
    void StoreSoundSettings(int music, int effects) {
        WriteFile(data / "settings.json",
                  nlohmann::json{{"Quarnel_BackSound", music}, {"Quarnel_SoundEffect", effects}}.dump());
    }

    std::optional<test::Picture> LoadPicture(const std::string& name) { return test::LoadPng(PictureFile(name)); }
    fs::path PictureFile(const std::string& name) const { return temp.path / (name + ".png"); }

    TempFolder temp;
    fs::path client = temp.path / "client", readonly = client / "readonly", data = client / "data";
};

TEST_F(DemoScreensTest, TheFirstRunUpdatesTheStoreAndTheWalkThroughPicturesEveryScreen) {
    DemoSite site(temp.path);
    ASSERT_TRUE(fs::exists(temp.path / "source/images/Jma/JMA_00001.jmxa"));
    ASSERT_TRUE(fs::exists(temp.path / "source/archives/demo_art/town.png"));
    // No defines: the client plays only the input it is given.
    site.PrepareClient(client, "", kPlayer);

    std::string log =
        RunClient("first-run", {"--frames", kFirstRunFrames, "--screenshot", PictureFile("first-run").string()});
    EXPECT_NE(log.find("Demo: image packs current"), std::string::npos) << log;
    ASSERT_NE(log.find("Demo: screen login"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: music audio/music"), std::string::npos) << "the music starts at the login";
    EXPECT_EQ(log.find("SoundManager: no audio clip"), std::string::npos) << "the music is a built-in clip";
    std::optional<test::Picture> firstRun = LoadPicture("first-run");
    ASSERT_TRUE(firstRun);
    ASSERT_EQ(firstRun->width, 1280);
    ASSERT_EQ(firstRun->height, 720);
    ExpectProbes(*firstRun, kLoginProbes);

    const std::vector<WalkPicture> pictures = PicturesOf(ReadFile(kWalkthrough));
    ASSERT_FALSE(pictures.empty()) << "the walk-through names no screenshot";
    std::vector<std::string> options{"--replay", kWalkthrough.string(), "--frames",
                                     std::to_string(pictures.back().frame)};
    for (const WalkPicture& picture : pictures) {
        options.insert(options.end(),
                       {"--screenshot-at", std::to_string(picture.frame) + ":" + PictureFile(picture.name).string()});
    }
    // The player has switched both sounds off: the demo asks for them and is told no.
    StoreSoundSettings(0, 0);
    log = RunClient("walkthrough", options);
    const std::size_t checked = log.find("Demo: login refused: The password takes 6 to 16 letters, digits or _");
    const std::size_t refused = log.find("Demo: login refused by the server: 帳號或密碼錯誤");
    const std::size_t admitted = log.find("Demo: login accepted for demo1");
    EXPECT_NE(checked, std::string::npos) << "the recorded password has a character the checker refuses";
    EXPECT_NE(refused, std::string::npos) << "the next one the checker takes, but the game server does not";
    ASSERT_NE(admitted, std::string::npos) << log;
    EXPECT_LT(refused, admitted);
    EXPECT_NE(log.find("Demo: chat from demo1: " + kPlayer.line), std::string::npos)
        << "the recorded chat line came back through the game server";
    EXPECT_NE(log.find("from 5 layers"), std::string::npos) << "every layer came from the role archive";
    EXPECT_NE(log.find("Demo: bag holds 40 items"), std::string::npos) << "the bag reads the data pack's table";
    EXPECT_NE(log.find("Demo: creator tint Clothes 1,7,8"), std::string::npos) << "the recorded taps on the sliders";
    EXPECT_NE(log.find("Demo: sound click muted by the player's setting"), std::string::npos)
        << "the arrows click through the buttons' sound path";
    EXPECT_NE(log.find("Demo: creator done: body=101 hair=201 clothes=302 boots=402 weapon=501 Clothes=1,7,8"),
              std::string::npos);
    EXPECT_NE(log.find("Demo: level 3 after 240 frames of walking"), std::string::npos);
    EXPECT_NE(log.find("Demo: music off by the player's setting"), std::string::npos);
    EXPECT_EQ(log.find("Demo: music audio/music"), std::string::npos);
    EXPECT_NE(log.find("Demo: sound levelup muted by the player's setting"), std::string::npos);
    EXPECT_EQ(log.find("Demo: sound step\n"), std::string::npos) << "no effect plays against the setting";
    for (const WalkPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(ScreenAtPicture(log, PictureFile(picture.name)), ScreenOf(picture)) << log;
        std::optional<test::Picture> shot = LoadPicture(picture.name);
        ASSERT_TRUE(shot);
        test::ExpectMatchesGolden(*shot, kSourceDir / "tests/integration/golden" / ("demo_" + picture.name + ".png"));
    }

    std::optional<test::Picture> login = LoadPicture("login"), creator = LoadPicture("creator"),
                                 town = LoadPicture("town");
    ASSERT_TRUE(login && creator && town) << "the walk-through pictures the login screen, the creator and the town";
    ExpectProbes(*login, kLoginProbes);
    EXPECT_GT(PixelsNear(*creator, kPreview, kClothesTinted), 100) << "the preview wears the tinted clothes";
    EXPECT_EQ(PixelsNear(*creator, kPreview, kClothesDrawn), 0) << "and none of them untinted";
    ExpectProbes(*town, kTownProbes);
    EXPECT_GT(PixelsNear(*town, kCharacter, kSkin), 20) << "the character's face is where its walk ends";
    EXPECT_EQ(PixelsNear(*town, kStart, kSkin), 0) << "and no longer where it started";
    EXPECT_GT(PixelsNear(*town, kCharacter, kClothesTinted), 20) << "the town's character wears the created look";
    EXPECT_EQ(PixelsNear(*town, kCharacter, kDefaultClothes), 0) << "not the first look the town drew";

    for (const MenuPage& page : MenuPages()) {
        SCOPED_TRACE(page.name);
        for (const std::string& line : page.logLines) EXPECT_NE(log.find(line), std::string::npos) << line;
        std::optional<test::Picture> picture = LoadPicture("menu_" + page.name);
        ASSERT_TRUE(picture);
        for (const PixelCheck& check : page.pixels) {
            EXPECT_GE(PixelsNear(*picture, check.box, check.colour), check.atLeast) << check.what;
        }
    }

    const std::string serverLog = site.StopGameServer();
    EXPECT_NE(serverLog.find(" was refused as demo1"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find(" logged in as demo1"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("chat line from demo1"), std::string::npos) << serverLog;
}

// The shipped recording is what its generator writes from today's prefabs:
// a widget moved there without writing the recording again would be missed.
TEST(DemoWalkthroughTest, TheShippedRecordingIsTheGeneratorsOutput) {
    TempFolder temp;
    const fs::path written = temp.path / "walkthrough.input";
    std::string output;
    ASSERT_EQ(RunProgram({"python3", (kSourceDir / "demo/walkthrough.py").string(), written.string()}, &output), 0)
        << output;
    EXPECT_EQ(ReadFile(written), ReadFile(kWalkthrough)) << "run demo/walkthrough.py and commit its output";
}

}  // namespace
}  // namespace quarnel::integration
