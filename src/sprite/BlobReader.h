#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quarnel::sprite {

// Little-endian reads at absolute positions of a byte blob. Integer reads
// that run past the end throw FormatError ("end of data"); byte runs are cut
// short at the end instead.
class BlobReader {
public:
    explicit BlobReader(std::span<const std::uint8_t> blob) : blob_(blob) {}

    std::uint8_t U8(std::int64_t position) const;
    std::uint16_t U16(std::int64_t position) const;
    std::int32_t I32(std::int64_t position) const;
    // Up to count bytes from position; fewer (or none) where the blob ends.
    std::vector<std::uint8_t> Bytes(std::int64_t position, std::int64_t count) const;
    std::size_t size() const { return blob_.size(); }

private:
    const std::uint8_t* At(std::int64_t position, std::int64_t count) const;

    std::span<const std::uint8_t> blob_;
};

}  // namespace quarnel::sprite
