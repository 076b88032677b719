#pragma once

#include "sprite/Jmp.h"
#include "sprite/JmpInfo.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// Writes a sprite as a JMP blob with its frame-count table, so tools and
// tests have real blobs to read. Every frame of a present animation slot
// must be present; only animation ids 0 to 78 can carry frames.
class JmpBlobWriter {
public:
    struct Blob {
        std::vector<std::uint8_t> bytes;
        std::array<std::uint8_t, JmpInfo::JXT_SIZE> jxtData{};
    };

    // Throws ArgumentError for a sprite the format cannot hold.
    static Blob Write(const Jmp& jmp);
};

}  // namespace quarnel::sprite
