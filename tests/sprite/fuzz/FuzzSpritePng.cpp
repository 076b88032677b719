// PNG output and raster buffers of a sprite read from arbitrary bytes: the
// first 80 bytes are the frame-count table, the next one the shadow's
// direction, the rest is the blob. Every frame's declared sides must be
// refused, before any buffer is made, exactly when no output holds them; a
// frame small enough to render here is written, read back and compared with
// its block pixel by pixel.
#include "fuzz/FuzzCheck.h"

#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureFormat.h"
#include "sprite/FramePng.h"
#include "sprite/Jmp.h"

#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

using namespace quarnel;
using sprite::Bmp;
using sprite::Jmp;

namespace {

using Wide = unsigned __int128;

// Frames past this many bytes of buffers are valid but too slow to render
// on every input.
constexpr Wide kRenderedBytes = 1 << 16;
constexpr int kFramesPerInput = 6;

Wide Area(std::int32_t w, std::int32_t h) { return w > 0 && h > 0 ? Wide(w) * Wide(h) : 0; }

bool PngHolds(const Bmp& frame) {
    return frame.width >= 0 && frame.height >= 0 &&
           (Wide(frame.width) * 3 + 1) * Wide(frame.height) <= Wide(sprite::FramePng::MAX_FILTERED_BYTES);
}

bool RasterHolds(std::int32_t w, std::int32_t h) { return Area(w, h) * 3 <= Wide(Jmp::MAX_RASTER_BYTES); }

bool Refused(Jmp& jmp, int animationId, int frameIndex) {
    const std::size_t before = jmp.rawData.size();
    try {
        sprite::FramePng::Encode(jmp, animationId, frameIndex);
    } catch (const platform::ArgumentError&) {
        return jmp.rawData.size() == before;
    }
    return false;
}

// Canvas row y (top first), column x: the block's palette colour inside the
// block, pure green outside.
void CheckPixel(const Jmp& jmp, const Bmp& frame, int x, int y, const stbi_uc* rgb) {
    const int bx = x - frame.dataOffsetX, by = y - frame.dataOffsetY;
    const bool inside = bx >= 0 && bx < frame.dataWidth && by >= 0 && by < frame.dataHeight;
    const std::uint8_t green[3] = {0, 255, 0};
    const std::uint8_t* colour = inside ? jmp.colorTable[frame.Pixel(bx, by)].data.data() : green;
    for (int c = 0; c < 3; ++c) fuzz::Check(rgb[c] == colour[c]);
}

void CheckRendered(Jmp& jmp, const Bmp& frame, int animationId, int frameIndex) {
    const auto png = sprite::FramePng::Encode(jmp, animationId, frameIndex);
    fuzz::Check(png.has_value());
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &channels, 3);
    fuzz::Check(rgb != nullptr && w == frame.width && h == frame.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) CheckPixel(jmp, frame, x, y, rgb + (static_cast<std::size_t>(y) * w + x) * 3);
    }
    stbi_image_free(rgb);
}

void CheckFrame(Jmp& jmp, const Bmp& frame, int animationId, int frameIndex) {
    if (!PngHolds(frame)) return fuzz::Check(Refused(jmp, animationId, frameIndex));
    if (frame.width == 0 || frame.height == 0) {
        return fuzz::Check(!sprite::FramePng::Encode(jmp, animationId, frameIndex).has_value());
    }
    if (!RasterHolds(jmp.width, jmp.height) || !RasterHolds(frame.width, frame.height)) {
        return fuzz::Check(Refused(jmp, animationId, frameIndex));
    }
    const Wide canvas = Area(jmp.width, jmp.height) > Area(frame.width, frame.height) ? Area(jmp.width, jmp.height)
                                                                                         : Area(frame.width, frame.height);
    if ((canvas + Area(frame.width, frame.height)) * 3 > kRenderedBytes) return;
    CheckRendered(jmp, frame, animationId, frameIndex);
}

// The client's texture path, over a shadow taken from the same sprite.
void CheckTexture(Jmp& jmp, int animationId, int frameIndex, int shadowDirection) {
    if (Area(jmp.width, jmp.height) * 3 > kRenderedBytes || Area(jmp.width, jmp.height) == 0) return;
    platform::Texture2D texture(jmp.width, jmp.height, static_cast<int>(platform::TextureFormat::RGB24));
    const sprite::BmpPtr frame = jmp.GetBmp(animationId, frameIndex);
    const bool drawn = jmp.Draw(texture, jmp.colorTable, animationId, frameIndex, &jmp, shadowDirection, 3);
    fuzz::Check(drawn == (frame && frame->width != 0 && frame->height != 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 81) return 0;
    const std::span<const std::uint8_t> jxt(data, 80);
    const int shadowDirection = data[80] % 8;
    const std::span<const std::uint8_t> blob(data + 81, size - 81);
    std::unique_ptr<Jmp> jmp;
    try {
        jmp = std::make_unique<Jmp>(7, sprite::ERolePart::Body, blob, jxt, std::nullopt);
    } catch (const platform::FormatError&) {
        return 0;
    }
    int checked = 0;
    for (std::size_t a = 0; a < jmp->bmps->size() && checked < kFramesPerInput; ++a) {
        const sprite::AnimationSlot& slot = (*jmp->bmps)[a];
        for (std::size_t f = 0; slot && f < slot->size() && checked < kFramesPerInput; ++f) {
            const sprite::BmpPtr frame = (*slot)[f];
            if (!frame) continue;
            ++checked;
            CheckFrame(*jmp, *frame, static_cast<int>(a), static_cast<int>(f));
            CheckTexture(*jmp, static_cast<int>(a), static_cast<int>(f), shadowDirection);
        }
    }
    return 0;
}
