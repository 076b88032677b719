#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quarnel::net {

// The game's frame, the same in both directions: uint16 marker 0x91C0, int32
// length of the whole frame (header included), body; every byte XORed with
// the scramble key. Multi-byte fields are little-endian.
struct Frame {
    static constexpr std::uint16_t header = 0x91C0;
    static constexpr std::int32_t headerSize = 6;

    // The scrambled frame around `body`. Throws ArgumentError for a body
    // too long for the length field.
    static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> body, std::uint8_t xorKey);
    static void Scramble(std::span<std::uint8_t> bytes, std::uint8_t xorKey);
    // Writes `bytes` XOR `xorKey` to `target` (room for as many bytes; it may
    // be `bytes` itself): a copy and the scramble in one pass.
    static void ScrambleTo(std::span<const std::uint8_t> bytes, std::uint8_t* target, std::uint8_t xorKey);
};

}  // namespace quarnel::net
