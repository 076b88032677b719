#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::test {

// RGBA, top row first, as the presenter reads and writes it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

inline std::optional<Picture> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Picture picture{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return picture;
}

inline void SavePng(const Picture& picture, const std::filesystem::path& file) {
    ASSERT_NE(stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4), 0)
        << "cannot write " << file;
}

// The largest channel difference of the pixel whose first byte is at `i`.
inline int PixelDeviation(const Picture& actual, const Picture& expected, std::size_t i) {
    int worst = 0;
    for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])));
    return worst;
}

// Differing pixels in red over a dimmed copy of the golden.
inline Picture DifferenceOf(const Picture& actual, const Picture& expected, int tolerance) {
    Picture difference{expected.width, expected.height, expected.rgba};
    for (std::size_t i = 0; i < difference.rgba.size(); i += 4) {
        const bool differs = PixelDeviation(actual, expected, i) > tolerance;
        const std::uint8_t grey = static_cast<std::uint8_t>((expected.rgba[i] + expected.rgba[i + 1] + expected.rgba[i + 2]) / 12);
        difference.rgba[i] = differs ? 255 : grey;
        difference.rgba[i + 1] = differs ? 0 : grey;
        difference.rgba[i + 2] = differs ? 0 : grey;
        difference.rgba[i + 3] = 255;
    }
    return difference;
}

// Compares `actual` with the checked-in PNG `golden`; QUARNEL_UPDATE_GOLDEN=1
// rewrites the golden first. A pixel matches when no channel is off by more
// than 8; filtering and glyph rasterising may leave a few stray pixels, at
// most 1 in 10000. On a mismatch the actual picture and a difference picture
// are written to the build folder as actual_NAME and difference_NAME.
inline void ExpectMatchesGolden(const Picture& actual, const std::filesystem::path& golden) {
    constexpr int kTolerance = 8;
    if (const char* update = std::getenv("QUARNEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        SavePng(actual, golden);
    }
    const std::optional<Picture> expected = LoadPng(golden);
    ASSERT_TRUE(expected) << "missing golden " << golden << " (QUARNEL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(expected->width, actual.width) << golden;
    ASSERT_EQ(expected->height, actual.height) << golden;
    int worst = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        const int pixelWorst = PixelDeviation(actual, *expected, i);
        worst = std::max(worst, pixelWorst);
        off += pixelWorst > kTolerance;
    }
    const std::size_t pixels = actual.rgba.size() / 4;
    if (off * 10000 <= pixels) return;
    const std::filesystem::path build(QUARNEL_BINARY_DIR);
    const std::string name = golden.filename().string();
    SavePng(actual, build / ("actual_" + name));
    SavePng(DifferenceOf(actual, *expected, kTolerance), build / ("difference_" + name));
    ADD_FAILURE() << off << " of " << pixels << " pixels differ from " << golden << " by more than " << kTolerance
                  << " (worst " << worst << "); see " << (build / ("actual_" + name)) << " and "
                  << (build / ("difference_" + name));
}

}  // namespace quarnel::test
