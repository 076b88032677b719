#pragma once

#include "pack/ByteSink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quarnel::pack {

// Writes an LZ4 chunk stream: input is cut into chunks of CHUNK_SIZE bytes,
// each coded with the high-compression coder, or stored when coding does not
// make it smaller.
class LZ4ChunkStreamWriter {
public:
    static constexpr std::size_t CHUNK_SIZE = 1048576;

    explicit LZ4ChunkStreamWriter(ByteSink& sink);
    ~LZ4ChunkStreamWriter();
    LZ4ChunkStreamWriter(const LZ4ChunkStreamWriter&) = delete;
    LZ4ChunkStreamWriter& operator=(const LZ4ChunkStreamWriter&) = delete;

    void Write(std::span<const std::uint8_t> bytes);
    // Emits the last, possibly shorter, chunk. Writing after Close starts a new
    // chunk.
    void Close();

    // Convenience: the whole stream for `bytes`.
    static Bytes Encode(std::span<const std::uint8_t> bytes);

private:
    void EmitChunk();

    ByteSink& sink_;
    std::unique_ptr<std::uint8_t[]> chunk_;
    std::unique_ptr<std::uint8_t[]> coded_;
    std::unique_ptr<char[]> coderState_;
    std::size_t buffered_ = 0;
};

}  // namespace quarnel::pack
