/*
 * Encodes one sprite frame as a PNG in memory. Encode looks the frame up, checks its size, has the
 * sprite rasterise it with its own palette, flips the rows and lets stb write through Append into
 * a vector. The size check comes before rasterising, because the dimensions decide how much memory
 * is asked for.
 */
#include "sprite/FramePng.h"

#include "platform/core/Error.h"

#include <stb_image_write.h>

#include <algorithm>
#include <string>

namespace quarnel::sprite {
namespace {

void RequirePngHolds(const Bmp& frame) {
    // Three bytes a pixel plus one filter byte a row: 100 x 50 pixels take 301 * 50 = 15050 bytes.
    const std::int64_t filtered = (std::int64_t{frame.width} * 3 + 1) * frame.height;
    if (frame.width < 0 || frame.height < 0 || filtered > FramePng::MAX_FILTERED_BYTES) {
        throw platform::ArgumentError("the frame is " + std::to_string(frame.width) + " x " +
                                      std::to_string(frame.height) + " pixels, more than a PNG written here holds (" +
                                      std::to_string(FramePng::MAX_FILTERED_BYTES) + " bytes)");
    }
}

// Callback for stb, which may deliver the file in several pieces; context is the vector that
// collects them in order.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FramePng::Encode(Jmp& jmp, int animationId, int frameIndex) {
    const BmpPtr frame = jmp.GetBmp(animationId, frameIndex);
    if (!frame) return std::nullopt;
    RequirePngHolds(*frame);
    const auto rgb = jmp.GetRawData(jmp.colorTable, animationId, frameIndex);
    if (!rgb) return std::nullopt;

    const int w = frame->width, h = frame->height;
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    std::vector<std::uint8_t> topDown(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // The raster has its bottom row first and the PNG its top row first. With h = 3, output
        // row 0 comes from raster row 2.
        std::copy_n(rgb->data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                    topDown.data() + static_cast<std::size_t>(y) * row);
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(Append, &png, w, h, 3, topDown.data(), static_cast<int>(row))) {
        throw platform::IoError("the PNG writer failed on a frame of " + std::to_string(w) + " x " +
                                std::to_string(h) + " pixels");
    }
    return png;
}

}  // namespace quarnel::sprite
