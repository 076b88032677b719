// Building a sprite from a frame-strip image (frames stacked vertically).
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "sprite/Jmp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace quarnel::sprite {
namespace {

// A squared distance. One byte step in a single channel is already (1/255)^2, about 1.5e-5, so
// this only absorbs float rounding.
constexpr double SAME_COLOUR = 1e-10;

// Half-open: end is the first slot that no longer belongs to the part. The default covers the
// whole table.
struct PaletteRange {
    int start = 0;
    int end = VasheColor::COLOR_TABLE_SIZE;
};

// The listed ranges do not overlap, so these parts keep to separate palette slots; a part without
// its own case gets all 256.
PaletteRange RangeOf(ERolePart part) {
    switch (part) {
    case ERolePart::Helm: return {16, 32};
    case ERolePart::Hair: return {32, 48};
    case ERolePart::Clothes: return {64, 144};
    case ERolePart::Boots: return {144, 160};
    case ERolePart::Weapon: return {160, 192};
    case ERolePart::Wrist: return {192, 208};
    case ERolePart::Shadow: return {240, 256};
    default: return {};
    }
}

// Clamp to 0..1, scale to 255 and round to nearest, ties to even.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

platform::Color32 ToColor32(platform::Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// One byte per channel, so two colours share a key only when all four channels are equal.
std::uint32_t Key(platform::Color32 c) {
    return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.b) << 16) | (static_cast<std::uint32_t>(c.a) << 24);
}

double SquaredDistance(platform::Color a, platform::Color b) {
    double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}

platform::Color ToFloat(platform::Color32 c) {
    auto n = [](std::uint8_t v) { return static_cast<float>(v) / 255.0f; };
    return {n(c.r), n(c.g), n(c.b), n(c.a)};
}

// Marks what counts as picture when a frame is trimmed: neither fully transparent pixels nor
// opaque pure green ones widen the block.
bool IsVisible(platform::Color c) { return c.a > 0 && SquaredDistance(c, {0, 1, 0, 1}) >= SAME_COLOUR; }

// The distinct byte colours of the image in first-seen order (pure green
// first), visiting columns from the left and each column from the bottom.
class ColourList {
public:
    explicit ColourList(const std::vector<platform::Color>& pixels, int imageWidth, int imageHeight) {
        // Green takes position 0 whether or not the image contains it, so the image's other
        // colours start at position 1.
        Add({0, 255, 0, 255});
        for (int x = 0; x < imageWidth; ++x) {
            for (int y = 0; y < imageHeight; ++y) {
                platform::Color32 c = ToColor32(pixels[static_cast<std::size_t>(y) * imageWidth + x]);
                // Alpha is part of the key, so one RGB value with two different alphas takes two
                // positions, although the palette later stores only RGB.
                if (c.a != 0) Add(c);
            }
        }
    }

    const std::vector<platform::Color32>& colours() const { return colours_; }

    // Position of the colour within 1e-10 (squared RGBA distance) of the
    // pixel. Distinct byte colours lie much further apart than that, so only
    // the pixel's own rounded colour can match.
    std::optional<int> Find(platform::Color pixel) const {
        auto found = positions_.find(Key(ToColor32(pixel)));
        if (found == positions_.end()) return std::nullopt;
        if (SquaredDistance(pixel, ToFloat(colours_[static_cast<std::size_t>(found->second)])) >= SAME_COLOUR) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    void Add(platform::Color32 c) {
        // A colour's position is the list size before it is appended, which keeps positions_ and
        // the indices of colours_ in step; a repeated colour changes neither.
        if (positions_.emplace(Key(c), static_cast<int>(colours_.size())).second) colours_.push_back(c);
    }

    std::vector<platform::Color32> colours_;
    std::unordered_map<std::uint32_t, int> positions_;
};

}  // namespace

// Builds the palette from the colours of the whole strip, then trims each frame to the box around
// its visible pixels and stores that box as palette indices.
Jmp::Jmp(ERolePart rolePart, const platform::Texture2D& texture, int bmpCount) : rolePart(rolePart) {
    const int imageWidth = texture.width();
    const int imageHeight = texture.height();
    int frameCount = bmpCount;
    // Zero is tested first because the remainder would divide by it. An uneven split makes the
    // whole image one frame: height 100 with a count of 3 gives a single frame 100 high.
    if (bmpCount == 0 || imageHeight % bmpCount != 0) frameCount = 1;
    if (frameCount < 0) throw platform::ArgumentError("negative frame count " + std::to_string(bmpCount));
    width = imageWidth;
    height = imageHeight / frameCount;

    const std::vector<platform::Color> pixels = texture.GetPixels();
    const ColourList list(pixels, imageWidth, imageHeight);
    const PaletteRange range = RangeOf(rolePart);
    colorTable.assign(VasheColor::COLOR_TABLE_SIZE, VasheColor());
    // Fills the part's slots in list order until slots or colours run out; slots outside the range
    // keep the default colour. For Helm, green goes to slot 16 and the first image colour to 17,
    // which leaves room for 15 image colours.
    for (int i = range.start; i < range.end; ++i) {
        auto position = static_cast<std::size_t>(i - range.start);
        if (position >= list.colours().size()) break;
        platform::Color32 c = list.colours()[position];
        colorTable[static_cast<std::size_t>(i)] = VasheColor(c.r, c.g, c.b);
    }

    auto pixelAt = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * imageWidth + x]; };
    bmps.emplace();
    for (int k = 0; k < frameCount; ++k) {
        // Pixel rows count from the bottom while frame 0 is at the top: a strip 100 high with two
        // frames starts frame 0 at row 50 and frame 1 at row 0.
        const int bottom = imageHeight - (k + 1) * height;  // image row of the frame's bottom row
        // The limits start inverted so that the first visible pixel replaces all four; right still
        // being -1 afterwards means that the frame is blank.
        int left = imageWidth, right = -1, low = height, top = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                if (!IsVisible(pixelAt(x, bottom + y))) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                low = std::min(low, y);
                top = std::max(top, y);
            }
        }
        auto bmp = std::make_shared<Bmp>();
        bmp->width = width;
        bmp->height = height;
        bmp->data.emplace();
        // A blank frame is still stored, with its full size and empty data, so that later frames
        // keep their numbers.
        if (right >= 0) {
            bmp->dataOffsetX = left;
            bmp->dataWidth = right - left + 1;
            bmp->dataHeight = top - low + 1;
            // Turns the bottom-based top row into a distance from the upper edge: with height 50,
            // top 39 and low 20, the offset is 10 and dataHeight 20.
            bmp->dataOffsetY = height - (top + 1);
            bmp->data->resize(static_cast<std::size_t>(bmp->dataWidth) * static_cast<std::size_t>(bmp->dataHeight));
            for (int row = 0; row < bmp->dataHeight; ++row) {
                for (int col = 0; col < bmp->dataWidth; ++col) {
                    // Reading downwards from top stores the block's upper row first, the order
                    // that the drawing code reverses again.
                    std::optional<int> p = list.Find(pixelAt(left + col, bottom + top - row));
                    // A pixel without a match, such as a fully transparent one inside the box,
                    // keeps the 0 from resize, which the texture Draw skips.
                    if (p) {
                        (*bmp->data)[static_cast<std::size_t>(row) * bmp->dataWidth + col] =
                            static_cast<std::uint8_t>(range.start + *p);
                    }
                }
            }
        }
        // Each frame becomes an animation of its own with one frame; PictureSprite relies on this
        // when it takes front() of each entry.
        bmps->push_back(AnimationFrames{std::move(bmp)});
    }
}

}  // namespace quarnel::sprite
