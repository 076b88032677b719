/*
 * Turns positions in a byte blob into integers, lowest byte first, with At as the bounds check in
 * front of each integer read, while Bytes clamps its range itself.
 */
#include "sprite/BlobReader.h"

#include "platform/core/Error.h"

#include <string>

namespace quarnel::sprite {

const std::uint8_t* BlobReader::At(std::int64_t position, std::int64_t count) const {
    auto size = static_cast<std::int64_t>(blob_.size());
    // Subtracting count from size avoids a sum that a huge position could overflow. With 3 bytes
    // and a count of 4 the limit is -1, so even position 0 is refused.
    if (position < 0 || position > size - count) {
        throw platform::FormatError("end of data: " + std::to_string(count) + " bytes at " + std::to_string(position) +
                                    " in a blob of " + std::to_string(size));
    }
    return blob_.data() + position;
}

std::uint8_t BlobReader::U8(std::int64_t position) const { return *At(position, 1); }

std::uint16_t BlobReader::U16(std::int64_t position) const {
    const std::uint8_t* p = At(position, 2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t BlobReader::I32(std::int64_t position) const {
    const std::uint8_t* p = At(position, 4);
    // Each byte is widened to unsigned first, because a high top byte would shift into an int's
    // sign bit. FE FF FF FF gives 4294967294, then -2.
    auto value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                 (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(value);
}

std::vector<std::uint8_t> BlobReader::Bytes(std::int64_t position, std::int64_t count) const {
    auto size = static_cast<std::int64_t>(blob_.size());
    if (position < 0 || position >= size || count <= 0) return {};
    // With 10 bytes, position 8 and count 5, 2 bytes come back.
    std::int64_t available = std::min(count, size - position);
    return {blob_.begin() + position, blob_.begin() + position + available};
}

}  // namespace quarnel::sprite
