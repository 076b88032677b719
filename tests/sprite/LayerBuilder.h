#pragma once

#include "sprite/Jmp.h"

#include <memory>

namespace quarnel::sprite::test {

// A frame with a block of the given values (top row first).
inline BmpPtr Frame(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y, std::int32_t dw,
                    std::int32_t dh, std::vector<std::uint8_t> data) {
    auto bmp = std::make_shared<Bmp>();
    bmp->width = w;
    bmp->height = h;
    bmp->dataOffsetX = x;
    bmp->dataOffsetY = y;
    bmp->dataWidth = dw;
    bmp->dataHeight = dh;
    bmp->data = std::move(data);
    return bmp;
}

// A frame whose whole w x h canvas is one value.
inline BmpPtr Filled(std::int32_t w, std::int32_t h, std::uint8_t value) {
    return Frame(w, h, 0, 0, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), value));
}

// A layer sprite with 80 slots; palette entry i is (i, 100, 200 - i/2) unless overridden.
inline std::shared_ptr<Jmp> Layer(ERolePart part, std::uint16_t picId = 1) {
    auto jmp = std::make_shared<Jmp>();
    jmp->rolePart = part;
    jmp->picId = picId;
    jmp->bmps.emplace(80);
    jmp->colorTable.resize(256);
    for (int i = 0; i < 256; ++i) {
        jmp->colorTable[static_cast<std::size_t>(i)] =
            VasheColor(static_cast<std::uint8_t>(i), 100, static_cast<std::uint8_t>(200 - i / 2));
    }
    return jmp;
}

inline void Put(Jmp& jmp, int animationId, std::vector<BmpPtr> frames) {
    (*jmp.bmps)[static_cast<std::size_t>(animationId)] = std::move(frames);
    for (const BmpPtr& f : (*jmp.bmps)[static_cast<std::size_t>(animationId)].value()) {
        if (!f) continue;
        jmp.width = std::max(jmp.width, f->width);
        jmp.height = std::max(jmp.height, f->height);
    }
}

inline void Tag(Jmp& jmp, int index, std::uint8_t red) { jmp.colorTable[static_cast<std::size_t>(index)].setR(red); }

}  // namespace quarnel::sprite::test
