// The built client draws a hand-written first scene from
// <readonly>/scenes/Main.scene.json: an opaque image, a half-transparent one
// over it and a text, each where its anchors place it on the 1280 x 720 screen.
#include "integration/ChildProcess.h"
#include "integration/ScreenProbe.h"
#include "platform_ui/GoldenImage.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

const fs::path kSceneFixture = fs::path(QUARNEL_SOURCE_DIR) / "tests/integration/data/Main.scene.json";
const fs::path kGolden = fs::path(QUARNEL_SOURCE_DIR) / "tests/integration/golden/hand_written_scene.png";

// The scene file's colours, in 0..255.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kOpaque{0.2 * 255, 0.4 * 255, 0.8 * 255};
constexpr Rgb kHalf{255, 0.8 * 255, 0};
constexpr double kHalfAlpha = 0.5;
constexpr Rgb kTextColour{255, 255, 0.6 * 255};

// Rectangles in screen pixels from the bottom-left corner, from the anchors:
// Image_Opaque x 64..576, y 360..684 (anchors 0.05..0.45, 0.5..0.95);
// Image_Half x 384..896, y 216..504 (512 x 288 at the centre);
// Text_Title x 704..1216, y 36..180 (anchors 0.55..0.95, 0.05..0.25).
const Probe kProbes[] = {
    {67, 681, kOpaque, "opaque, top-left corner"},
    {67, 363, kOpaque, "opaque, bottom-left corner"},
    {573, 681, kOpaque, "opaque, top-right corner"},
    {381, 363, kOpaque, "opaque, left of the overlap"},
    {61, 600, kBlack, "left of the opaque image"},
    {300, 687, kBlack, "above the opaque image"},
    {300, 357, kBlack, "below the opaque image"},
    {579, 600, kBlack, "right of the opaque image"},
    {387, 501, Over(kHalf, kHalfAlpha, kOpaque), "overlap, top-left corner"},
    {573, 363, Over(kHalf, kHalfAlpha, kOpaque), "overlap, bottom-right corner"},
    {480, 430, Over(kHalf, kHalfAlpha, kOpaque), "overlap, middle"},
    {893, 501, Over(kHalf, kHalfAlpha, kBlack), "half, top-right corner"},
    {893, 219, Over(kHalf, kHalfAlpha, kBlack), "half, bottom-right corner"},
    {387, 219, Over(kHalf, kHalfAlpha, kBlack), "half, bottom-left corner"},
    {579, 357, Over(kHalf, kHalfAlpha, kBlack), "half, beside the opaque corner"},
    {899, 300, kBlack, "right of the half image"},
    {700, 213, kBlack, "below the half image"},
    {1100, 600, kBlack, "top-right background"},
};

constexpr Box kTextBox{704, 36, 1215, 179};

class HandWrittenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const nlohmann::json config = {{"http_path", "https://127.0.0.1:1/"}, {"download_platform", "demo"},
                                       {"script_key", kCipher.key},           {"script_iv", kCipher.iv},
                                       {"socket_xor", 90},                    {"reachability", "offline"}};
        WriteFile(readonly / "app.json", config.dump(2));
        WriteFile(readonly / "scenes/Main.scene.json", ReadFile(kSceneFixture));
    }

    TempFolder temp;
    const fs::path readonly = temp.path / "readonly";
    test::Picture picture;
};

TEST_F(HandWrittenSceneTest, TheClientDrawsItsImagesAndTextWhereTheirAnchorsSay) {
    const fs::path screenshot = temp.path / "screen.png";
    std::string output;
    const int exitCode = RunProgram({QUARNEL_CLIENT, "--readonly", readonly.string(), "--data",
                                     (temp.path / "data").string(), "--screenshot", screenshot.string()},
                                    &output);
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("Main.scene.json"), std::string::npos) << "not the scene file: " << output;
    std::optional<test::Picture> shot = test::LoadPng(screenshot);
    ASSERT_TRUE(shot) << "no screenshot: " << output;
    picture = std::move(*shot);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    ExpectProbes(picture, kProbes);

    // The text: glyphs inside its rectangle, at full coverage in its colour;
    // nothing in a band around it.
    const Glyphs glyphs = GlyphsIn(picture, kTextBox, 0);
    ASSERT_GT(glyphs.pixels, 500);
    ExpectColour(glyphs.brightest, kTextColour, "brightest text pixel");
    for (int x = kTextBox.x0 - 8; x <= kTextBox.x1 + 8; ++x) {
        for (int y : {kTextBox.y0 - 8, kTextBox.y1 + 8}) {
            const std::uint8_t* p = PixelAt(picture, x, y);
            EXPECT_EQ(p[0] + p[1] + p[2], 0) << "text spills to " << x << "," << y;
        }
    }

    test::ExpectMatchesGolden(picture, kGolden);
}

}  // namespace
}  // namespace quarnel::integration
