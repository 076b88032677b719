#pragma once

#include <cstdint>

namespace quarnel::pack {

// Flags varint at the head of every chunk of an LZ4 chunk stream.
enum class ChunkFlags : std::uint64_t {
    None = 0,
    Compressed = 1,
    // Informational: the block came from the high-compression coder.
    HighCompression = 2,
    // Bits that would name extra coding passes; only 0 is supported.
    Passes = 28,
};

constexpr std::uint64_t operator|(ChunkFlags a, ChunkFlags b) {
    return static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b);
}

constexpr bool HasFlag(std::uint64_t flags, ChunkFlags flag) {
    return (flags & static_cast<std::uint64_t>(flag)) != 0;
}

}  // namespace quarnel::pack
