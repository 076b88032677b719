// The demo game end to end: its source staged with the generated art,
// published and served over HTTPS next to its game server, then the built
// client run headless several times with one store, playing its own input: the
// first run updates the store and stops on the login screen once the game
// server has refused a password, the second logs in and stops in the
// character creator with a look chosen and its clothes tinted, the third
// takes that look into the town, says its chat line, and walks, levels up
// and has the bag filled from the data pack; the next ones go on from the
// town's bar to the menu and stop on each of its pages. Each run's last frame is
// compared with its checked-in picture.
#include "integration/DemoSite.h"
#include "integration/ScreenProbe.h"
#include "publish/PublishFixture.h"
#include "platform_ui/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

const fs::path kSourceDir = QUARNEL_SOURCE_DIR;

const DemoPlayer kPlayer{"demo1", "quarnel_demo", "大家好，我是 demo1", {}};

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
    std::string name, stopDefine;
    std::vector<std::string> logLines;
    std::vector<PixelCheck> pixels;
};

std::vector<MenuPage> MenuPages() {
    return {
        {"inventory", "MENU_INVENTORY",
         {"Demo: inventory of 40 items in 8 rows"},
         {{kFirstRowIcon, kGreenPotion, 50, "the dragged list shows its sixth item first"}}},
        {"stats", "MENU_STATS",
         {"Demo: stats radar of 5 sides"},
         {{RadarCorner(0, 72), kRadarOutline, 20, "strength 72, straight up"},
          {RadarCorner(3, 85), kRadarOutline, 20, "vitality 85, down right"}}},
        {"shop", "MENU_SHOP",
         {"Demo: shop page 2 of 3", "Demo: bought red potion for 12, 108 gold left"},
         {{kSecondCardIcon, kBluePotion, 50, "the snap settled on the second page"}}},
        {"news", "MENU_NEWS",
         {"Demo: news of 3 stories", "Demo: link item:23"},
         {{kFirstStoryLine, kRedPotion, 30, "the inline picture from the atlas"},
          {kShopUnderline, kLinkBlue, 40, "the link is underlined"}}},
    };
}

class DemoScreensTest : public ::testing::Test {
protected:
    // Runs the client until the demo stops on `screen`; its last frame.
    std::optional<test::Picture> RunTo(const DemoSite& site, const std::string& screen, std::string* log) {
        site.PrepareClient(client, screen, kPlayer);
        const DemoRun run = DemoSite::Run(client);
        EXPECT_EQ(run.status, 0) << run.output;
        *log = run.log;
        return test::LoadPng(run.screenshot);
    }

    // The player's stored sound switches for the next run.
    void StoreSoundSettings(int music, int effects) {
        fs::create_directories(data);
        WriteFile(data / "settings.json",
                  nlohmann::json{{"Quarnel_BackSound", music}, {"Quarnel_SoundEffect", effects}}.dump());
    }

    TempFolder temp;
    fs::path client = temp.path / "client", data = client / "data";
};

TEST_F(DemoScreensTest, TheDemoShowsTheLoginScreenTheCreatorThenTheTownWithTheCreatedCharacterWalking) {
    const DemoSite site(temp.path);
    ASSERT_TRUE(fs::exists(temp.path / "source/images/Jma/JMA_00001.jmxa"));
    ASSERT_TRUE(fs::exists(temp.path / "source/archives/demo_art/town.png"));

    std::string log;
    std::optional<test::Picture> login = RunTo(site, "LOGIN", &log);
    ASSERT_NE(log.find("Demo: stopping on screen login"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: image packs current"), std::string::npos);
    EXPECT_NE(log.find("Demo: screen login"), std::string::npos);
    EXPECT_NE(log.find("Demo: login refused: The password takes 6 to 16 letters, digits or _"), std::string::npos)
        << "the played password has a character the checker refuses";
    EXPECT_NE(log.find("Demo: login refused by the server: 帳號或密碼錯誤"), std::string::npos)
        << "the next one the checker takes, but the game server does not";
    ASSERT_TRUE(login);
    ASSERT_EQ(login->width, 1280);
    ASSERT_EQ(login->height, 720);
    ExpectProbes(*login, kLoginProbes);
    test::ExpectMatchesGolden(*login, kSourceDir / "tests/integration/golden/demo_login.png");

    std::optional<test::Picture> creator = RunTo(site, "CREATOR", &log);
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
    std::optional<test::Picture> town = RunTo(site, "TOWN", &log);
    ASSERT_NE(log.find("Demo: stopping on screen town"), std::string::npos) << log;
    EXPECT_NE(log.find("Demo: login accepted for demo1"), std::string::npos);
    EXPECT_NE(log.find("Demo: chat from demo1: 大家好，我是 demo1"), std::string::npos)
        << "the town's chat line came back through the game server";
    EXPECT_NE(log.find("Demo: screen town"), std::string::npos);
    EXPECT_NE(log.find("from 5 layers"), std::string::npos) << "every layer came from the role archive";
    EXPECT_NE(log.find("Demo: bag holds 40 items"), std::string::npos) << "the bag reads the data pack's table";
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

    for (const MenuPage& page : MenuPages()) {
        SCOPED_TRACE(page.name);
        std::optional<test::Picture> picture = RunTo(site, page.stopDefine, &log);
        ASSERT_NE(log.find("Demo: stopping on screen menu_" + page.name), std::string::npos) << log;
        EXPECT_NE(log.find("Demo: screen menu"), std::string::npos);
        for (const std::string& line : page.logLines) EXPECT_NE(log.find(line), std::string::npos) << line;
        ASSERT_TRUE(picture);
        for (const PixelCheck& check : page.pixels) {
            EXPECT_GE(PixelsNear(*picture, check.box, check.colour), check.atLeast) << check.what;
        }
        test::ExpectMatchesGolden(*picture, kSourceDir / ("tests/integration/golden/demo_menu_" + page.name + ".png"));
    }
}

}  // namespace
}  // namespace quarnel::integration
