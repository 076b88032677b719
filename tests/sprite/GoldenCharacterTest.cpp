// A three-layer character built from PNG strips into an archive, read back,
// composed and rendered, compared with a checked-in picture.
#include "TempFolder.h"
#include "platform/engine/Application.h"
#include "platform/render/Texture2D.h"
#include "sprite/JmxaDescription.h"
#include "sprite/RolePicManager.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>

namespace quarnel::sprite {
namespace {

const std::filesystem::path DATA = std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests" / "sprite" / "data";

// The up (animation 0) and down (animation 4) frames side by side, top row first.
std::vector<std::uint8_t> SideBySide(Jmp& character, int frameWidth, int frameHeight) {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(frameWidth * 2 * frameHeight * 3));
    for (int side = 0; side < 2; ++side) {
        auto rgb = character.GetRawData(character.colorTable, side == 0 ? 0 : 4, 0);
        EXPECT_TRUE(rgb);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing frame is
        // recorded as a failure and the empty result tells the caller to stop.
        if (!rgb) return {};
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                // GetRawData gives rows from the bottom, so picture row 0 is read from row
                // frameHeight - 1. The target row spans both frames: with 16-pixel frames the
                // second one starts at byte 16 * 3 = 48 of each 96-byte row.
                const std::uint8_t* from = rgb->data() + ((frameHeight - 1 - y) * frameWidth + x) * 3;
                std::uint8_t* to = picture.data() + (y * frameWidth * 2 + side * frameWidth + x) * 3;
                std::copy(from, from + 3, to);
            }
        }
    }
    return picture;
}

TEST(GoldenCharacterTest, ComposedCharacterMatchesTheExpectedPicture) {
    test::TempFolder root;
    platform::Application::Configure(root.path() / "readonly", root.path() / "data");
    RolePicManager::SetJmaFolder(root.path() / "data" / "Jma");
    test::TempFolder::Write(root.path() / "data" / "Jma" / "JMA_00001.jmxa", JmxaDescription::Build(DATA / "character.json"));
    RolePicManager::Init();

    // The filter holds only 0, yet the picture needs animations 0 and 4 while 70 has to be left
    // out, so a filter value covers more than the one animation of that number.
    const ActionFilter walk = std::vector<int>{0};
    std::vector<JmpPtr> layers = {RolePicManager::Get(ERolePart::Body, 101, walk),
                                  RolePicManager::Get(ERolePart::Hair, 201, walk),
                                  RolePicManager::Get(ERolePart::Cape, 301, walk)};
    // The layers are combined after the manager is cleared, so they have to stay usable without
    // it.
    RolePicManager::Clear();
    for (const JmpPtr& layer : layers) ASSERT_TRUE(layer);
    EXPECT_FALSE(layers[0]->GetBmp(70, 0)) << "the filler animation is not wanted";
    JmpPtr character = Jmp::Combine(layers);
    ASSERT_TRUE(character);
    ASSERT_EQ(character->width, 16);
    ASSERT_EQ(character->height, 16);

    std::vector<std::uint8_t> actual = SideBySide(*character, 16, 16);
    ASSERT_FALSE(actual.empty());

    std::ifstream in(DATA / "character_expected.png", std::ios::binary);
    std::vector<std::uint8_t> encoded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    platform::Texture2D expected(1, 1);
    // A file that does not load or has another size makes same false here, which skips the pixel
    // loops and goes straight to writing the rendered picture.
    bool same = expected.LoadImage(encoded) && expected.width() == 32 && expected.height() == 16;
    for (int y = 0; same && y < 16; ++y) {
        for (int x = 0; same && x < 32; ++x) {
            const std::uint8_t* a = actual.data() + (y * 32 + x) * 3;
            const auto& raw = expected.rawData();
            const std::uint8_t* e = raw.data() + ((15 - y) * 32 + x) * 4;  // texture rows from the bottom
            // The expected texture has four bytes per pixel and the rendered picture three; the
            // fourth is not compared.
            same = a[0] == e[0] && a[1] == e[1] && a[2] == e[2];
            // The loops end as soon as same turns false, so just the first differing pixel is
            // reported.
            EXPECT_TRUE(same) << "pixel " << x << "," << y;
        }
    }
    if (!same) {
        const auto written = std::filesystem::path(QUARNEL_BINARY_DIR) / "character_actual.png";
        stbi_write_png(written.string().c_str(), 32, 16, 3, actual.data(), 32 * 3);
        ADD_FAILURE() << "rendered picture written to " << written;
    }
}

}  // namespace
}  // namespace quarnel::sprite
