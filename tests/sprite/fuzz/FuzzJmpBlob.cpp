// Blob reader on arbitrary bytes: the first 80 bytes are the frame-count
// table, the next one picks the action filter, the rest is the blob. Sprites
// of a sane size are also composed and rendered.
#include "platform/core/Error.h"
#include "sprite/Jmp.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 81) return 0;
    std::span<const std::uint8_t> jxt(data, 80);
    sprite::ActionFilter actions;
    if (data[80] % 3 == 1) actions = std::vector<int>{};
    if (data[80] % 3 == 2) actions = std::vector<int>{0, 8, data[80] % 60};
    std::span<const std::uint8_t> blob(data + 81, size - 81);
    try {
        auto jmp = std::make_shared<sprite::Jmp>(7, sprite::ERolePart::Body, blob, jxt, actions);
        if (static_cast<std::int64_t>(jmp->width) * jmp->height > (1 << 16)) return 0;
        std::vector<sprite::JmpPtr> layers{jmp, jmp};
        sprite::JmpPtr combined = sprite::Jmp::Combine(layers);
        if (!combined) return 0;
        for (int a = 0; a < 80; ++a) {
            combined->GetRawData(combined->colorTable, a, 0);
            jmp->GetRawData(jmp->colorTable, a, 0);
        }
    } catch (const platform::Error&) {
    }
    return 0;
}
