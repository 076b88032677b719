#pragma once

#include "sprite/Bmp.h"
#include "sprite/VasheColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarnel::sprite::test {

// A frame whose w x h block fills its canvas with one value.
inline BmpPtr Block(std::int32_t w, std::int32_t h, std::uint8_t value = 20) {
    auto bmp = std::make_shared<Bmp>();
    bmp->width = w;
    bmp->height = h;
    bmp->dataWidth = w;
    bmp->dataHeight = h;
    bmp->data.emplace(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value);
    return bmp;
}

// Palette entry i is (i, 255 - i, 100); the setters turn a 0 channel into 8.
inline std::vector<VasheColor> Palette() {
    std::vector<VasheColor> table(256);
    for (int i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] =
            VasheColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 100);
    }
    return table;
}

}  // namespace quarnel::sprite::test
