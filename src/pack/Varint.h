#pragma once

#include "pack/ByteSink.h"
#include "pack/ByteSource.h"

#include <cstdint>
#include <optional>

namespace quarnel::pack {

// Unsigned base-128 integers, least significant group first, at most 10 bytes.
class Varint {
public:
    static constexpr int MAX_BYTES = 10;

    static void Write(ByteSink& sink, std::uint64_t value);
    // None when the source is empty before the first byte. Throws
    // EndOfStreamError when it ends inside the varint and FormatError when
    // the tenth byte still announces a follower.
    static std::optional<std::uint64_t> Read(ByteSource& source);
};

}  // namespace quarnel::pack
