#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace quarnel::platform::testing {

// A PNG of `width` x `height` pixels of `channels` bytes each, top row first.
inline std::vector<std::uint8_t> PngBytes(int width, int height, int channels, const std::uint8_t* pixels) {
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(append, &png, width, height, channels, pixels, width * channels);
    return png;
}

}  // namespace quarnel::platform::testing
