/*
 * Builds outgoing frames and applies the XOR scramble for both directions. Since XOR with the same
 * key undoes itself, ScrambleTo also unscrambles.
 */
#include "net/Frame.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quarnel::net {

std::vector<std::uint8_t> Frame::Encode(std::span<const std::uint8_t> body, std::uint8_t xorKey) {
    // Leaves room for the header, so the total still fits an int32: the longest body is 2147483647
    // - 6 = 2147483641 bytes.
    if (body.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - headerSize)) {
        throw platform::ArgumentError("message body too long for one frame");
    }
    auto length = static_cast<std::uint32_t>(body.size() + headerSize);
    std::vector<std::uint8_t> frame(body.size() + headerSize);
    frame[0] = static_cast<std::uint8_t>(header & 0xFF);
    frame[1] = static_cast<std::uint8_t>(header >> 8);
    // The length counts the header: a 3-byte body gives 9, stored as 09 00 00 00.
    for (int i = 0; i < 4; ++i) frame[2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + headerSize);
    Scramble(frame, xorKey);
    return frame;
}

void Frame::Scramble(std::span<std::uint8_t> bytes, std::uint8_t xorKey) { ScrambleTo(bytes, bytes.data(), xorKey); }

void Frame::ScrambleTo(std::span<const std::uint8_t> bytes, std::uint8_t* target, std::uint8_t xorKey) {
    // Sixteen bytes at a time: every received byte passes through here.
    using Block = std::uint8_t __attribute__((vector_size(16)));
    Block key;
    for (auto i = 0u; i < sizeof(Block); ++i) key[i] = xorKey;
    std::size_t i = 0;
    for (; i + sizeof(Block) <= bytes.size(); i += sizeof(Block)) {
        Block block;
        // Copied through memcpy because the data need not be 16-byte aligned.
        std::memcpy(&block, bytes.data() + i, sizeof(Block));
        block ^= key;
        std::memcpy(target + i, &block, sizeof(Block));
    }
    // The tail: of 20 bytes, one block covers 16 and this loop the last 4.
    for (; i < bytes.size(); ++i) target[i] = bytes[i] ^ xorKey;
}

}  // namespace quarnel::net
