/*
 * Gathers input into chunks of up to CHUNK_SIZE and writes each one, LZ4-coded or stored, behind a
 * varint header. Write holds back the last chunk, so Close must be called to emit it; the
 * destructor does not.
 */
#include "pack/LZ4ChunkStreamWriter.h"

#include "pack/ChunkFlags.h"
#include "pack/Varint.h"

#include <lz4hc.h>

#include <algorithm>
#include <cstring>

namespace quarnel::pack {

LZ4ChunkStreamWriter::LZ4ChunkStreamWriter(ByteSink& sink)
    : sink_(sink),
      chunk_(new std::uint8_t[CHUNK_SIZE]),
      coded_(new std::uint8_t[CHUNK_SIZE]),
      coderState_(new char[LZ4_sizeofStateHC()]) {}

LZ4ChunkStreamWriter::~LZ4ChunkStreamWriter() = default;

void LZ4ChunkStreamWriter::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // A full chunk is emitted only when more input arrives, so the last
        // chunk of a stream is never empty.
        if (buffered_ == CHUNK_SIZE) EmitChunk();
        const std::size_t count = std::min(bytes.size(), CHUNK_SIZE - buffered_);
        std::memcpy(chunk_.get() + buffered_, bytes.data(), count);
        buffered_ += count;
        bytes = bytes.subspan(count);
    }
}

void LZ4ChunkStreamWriter::Close() {
    // With nothing buffered no chunk is written, so empty input encodes to an empty stream and a
    // repeated Close adds nothing.
    if (buffered_ > 0) EmitChunk();
}

Bytes LZ4ChunkStreamWriter::Encode(std::span<const std::uint8_t> bytes) {
    Bytes stream;
    VectorByteSink sink(stream);
    LZ4ChunkStreamWriter writer(sink);
    writer.Write(bytes);
    writer.Close();
    return stream;
}

void LZ4ChunkStreamWriter::EmitChunk() {
    const int size = static_cast<int>(buffered_);
    // The output limit equals the input size, so a chunk that would grow makes the coder return 0
    // and is stored instead. The state memory is reused from chunk to chunk.
    const int coded = LZ4_compress_HC_extStateHC(coderState_.get(), reinterpret_cast<const char*>(chunk_.get()),
                                                 reinterpret_cast<char*>(coded_.get()), size, size,
                                                 LZ4HC_CLEVEL_DEFAULT);
    // Coding must save at least one byte. A 1000-byte chunk coded to 400 is written as 3, 1000,
    // 400 and the block; one that does not shrink becomes 2, 1000 and the raw bytes, without a
    // coded length.
    if (coded > 0 && coded < size) {
        Varint::Write(sink_, ChunkFlags::Compressed | ChunkFlags::HighCompression);
        Varint::Write(sink_, buffered_);
        Varint::Write(sink_, static_cast<std::uint64_t>(coded));
        sink_.Write(std::span(coded_.get(), static_cast<std::size_t>(coded)));
    } else {
        Varint::Write(sink_, static_cast<std::uint64_t>(ChunkFlags::HighCompression));
        Varint::Write(sink_, buffered_);
        sink_.Write(std::span(chunk_.get(), buffered_));
    }
    buffered_ = 0;
}

}  // namespace quarnel::pack
