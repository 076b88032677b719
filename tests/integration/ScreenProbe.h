#pragma once

#include "platform_ui/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace quarnel::integration {

// A colour in 0..255 per channel.
struct Rgb {
    double r, g, b;
};

// `top` drawn with `alpha` over `below`.
constexpr Rgb Over(Rgb top, double alpha, Rgb below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha)};
}

// A pixel to check, from the bottom-left corner of the frame.
struct Probe {
    int x, yUp;
    Rgb expected;
    const char* where;
};

// A rectangle of pixels, inclusive, from the bottom.
struct Box {
    int x0, y0, x1, y1;
};

// The RGBA pixel at (x, yUp) of a picture stored top row first.
inline const std::uint8_t* PixelAt(const test::Picture& picture, int x, int yUp) {
    const int row = picture.height - 1 - yUp;
    return &picture.rgba[(static_cast<std::size_t>(row) * picture.width + x) * 4];
}

// Every channel within 2 of the colour: blending rounds.
inline void ExpectColour(const std::uint8_t* pixel, Rgb expected, const char* where) {
    EXPECT_NEAR(pixel[0], expected.r, 2) << where;
    EXPECT_NEAR(pixel[1], expected.g, 2) << where;
    EXPECT_NEAR(pixel[2], expected.b, 2) << where;
}

inline void ExpectProbes(const test::Picture& picture, std::span<const Probe> probes) {
    for (const Probe& probe : probes) ExpectColour(PixelAt(picture, probe.x, probe.yUp), probe.expected, probe.where);
}

// The drawn glyphs of a text in its box: the pixels whose channel sum is above
// `backgroundSum`, and the brightest pixel (at full coverage, the text's colour).
struct Glyphs {
    int pixels = 0;
    const std::uint8_t* brightest = nullptr;
};

inline Glyphs GlyphsIn(const test::Picture& picture, Box box, int backgroundSum) {
    Glyphs glyphs;
    int brightestSum = -1;
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::uint8_t* p = PixelAt(picture, x, y);
            const int sum = p[0] + p[1] + p[2];
            glyphs.pixels += sum > backgroundSum;
            if (sum > brightestSum) brightestSum = sum, glyphs.brightest = p;
        }
    }
    return glyphs;
}

}  // namespace quarnel::integration
