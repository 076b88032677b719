#pragma once

#include "pack/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarnel::pack {

// Reads an LZ4 chunk stream. Every length a chunk announces is checked
// against the input before anything is allocated for it: a stored chunk
// cannot be longer than the bytes that follow, and a coded one cannot decode
// to more than MAX_DECODE_RATIO times its coded length. Such chunks, and
// input that ends inside a chunk, fail with EndOfStreamError.
class LZ4ChunkStreamReader {
public:
    // No LZ4 block expands by more than this factor.
    static constexpr std::uint64_t MAX_DECODE_RATIO = 255;

    explicit LZ4ChunkStreamReader(ByteSource& source);

    // Fills `destination` with up to its size in decoded bytes, as many chunks
    // as needed; returns the count, 0 at the end of the stream.
    std::size_t Read(std::span<std::uint8_t> destination);

    // Sum of the decoded lengths of a stream in memory, checking every chunk
    // header and payload length (not the coded blocks themselves).
    static std::uint64_t DecodedSize(std::span<const std::uint8_t> stream);

private:
    struct ChunkHeader {
        std::uint64_t flags = 0;
        std::uint64_t decodedLength = 0;
        std::uint64_t codedLength = 0;
        bool compressed = false;
    };

    // False at the end of the stream (no byte left at a chunk boundary).
    static bool ReadHeader(ByteSource& source, ChunkHeader& header);
    static void CheckPasses(const ChunkHeader& header);
    void Decode(const ChunkHeader& header, std::span<const std::uint8_t> block, std::uint8_t* output);

    ByteSource& source_;
    Bytes chunk_;
    std::size_t chunkPosition_ = 0;
    std::uint64_t storedLeft_ = 0;
};

}  // namespace quarnel::pack
