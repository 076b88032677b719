// The built client's character viewer: `--viewer DIR` reads an artist's
// folder of role pictures and draws the first sex option's character and
// its palette, with no build configuration in the read-only folder.
#include "integration/ChildProcess.h"
#include "integration/ScreenProbe.h"
#include "platform_ui/GoldenImage.h"
#include "publish/PublishFixture.h"
#include "sprite/JmxaWriter.h"
#include "sprite/LayerBuilder.h"

#include <gtest/gtest.h>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// The first sex option's body picture; standing facing down is animation 12.
constexpr std::uint16_t kFirstOptionBody = 1001;
constexpr std::uint8_t kSkin = 50;
constexpr Rgb kSkinColour{230, 190, 150};

std::vector<std::uint8_t> OneBodyArchive() {
    auto body = sprite::test::Layer(sprite::ERolePart::Body, kFirstOptionBody);
    body->colorTable[kSkin] = sprite::VasheColor(230, 190, 150);
    sprite::test::Put(*body, 12, {sprite::test::Filled(24, 40, kSkin)});
    sprite::JmxaWriter writer(1);
    writer.Add(sprite::ERolePart::Body, kFirstOptionBody, *body);
    return writer.Build();
}

class ViewerOptionTest : public ::testing::Test {
protected:
    ViewerOptionTest() { fs::create_directories(readonly); }
    int RunClient(std::vector<std::string> options, std::string* output) {
        std::vector<std::string> argv = {QUARNEL_CLIENT, "--readonly", readonly.string(), "--data",
                                         (temp.path / "data").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunProgram(argv, output);
    }

    TempFolder temp;
    const fs::path readonly = temp.path / "readonly";
    const fs::path art = temp.path / "art";
};

TEST_F(ViewerOptionTest, AnArtistsFolderShowsItsCharacterAndPalette) {
    const std::vector<std::uint8_t> archive = OneBodyArchive();
    WriteFile(art / "JMA_00001.jmxa", std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
    const fs::path screenshot = temp.path / "viewer.png";
    std::string output;
    ASSERT_EQ(RunClient({"--viewer", art.string(), "--frames", "2", "--screenshot", screenshot.string()}, &output), 0)
        << output;
    EXPECT_NE(output.find("character viewer"), std::string::npos) << output;
    const std::optional<test::Picture> picture = test::LoadPng(screenshot);
    ASSERT_TRUE(picture) << "no screenshot: " << output;
    ASSERT_EQ(picture->width, 1280);
    // The character fills the stage's centre at (640, 420); palette entry 50
    // is row 3, column 2 of the 16 x 16 cells of the panel at (940, 380).
    const Probe probes[] = {
        {640, 420, kSkinColour, "the character, centre of the stage"},
        {940 + 2 * 16 + 8, 380 + 3 * 16 + 8, kSkinColour, "palette entry 50"},
    };
    ExpectProbes(*picture, probes);
}

TEST_F(ViewerOptionTest, AMissingFolderStopsTheStart) {
    std::string output;
    EXPECT_EQ(RunClient({"--viewer", (temp.path / "missing").string(), "--frames", "1"}, &output), 2);
    EXPECT_EQ(output.find("character viewer"), std::string::npos) << output;
}

}  // namespace
}  // namespace quarnel::integration
