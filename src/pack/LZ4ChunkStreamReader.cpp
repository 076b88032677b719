/*
 * Decodes a sequence of stored and LZ4-coded chunks pulled from a ByteSource, which must outlive
 * the reader. A chunk starts with varints for flags and decoded length, and a coded one adds its
 * coded length. Read first hands out what an earlier call left over, and only then parses another
 * header, which keeps the source at a chunk boundary whenever ReadHeader runs. DecodedSize walks
 * the same headers but skips the payloads.
 */
#include "pack/LZ4ChunkStreamReader.h"

#include "pack/ChunkFlags.h"
#include "pack/EndOfStreamError.h"
#include "pack/Varint.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

namespace quarnel::pack {
namespace {

std::uint64_t ReadLength(ByteSource& source) {
    const auto value = Varint::Read(source);
    // Running out of input is a normal end only before the flags; once a chunk has begun, a
    // missing length is an error.
    if (!value) throw EndOfStreamError("Unexpected end of stream inside a chunk header");
    return *value;
}

}  // namespace

LZ4ChunkStreamReader::LZ4ChunkStreamReader(ByteSource& source) : source_(source) {}

bool LZ4ChunkStreamReader::ReadHeader(ByteSource& source, ChunkHeader& header) {
    const auto flags = Varint::Read(source);
    if (!flags) return false;
    header.flags = *flags;
    header.compressed = HasFlag(header.flags, ChunkFlags::Compressed);
    header.decodedLength = ReadLength(source);
    if (!header.compressed) {
        if (header.decodedLength > source.remaining()) {
            throw EndOfStreamError("Stored chunk is longer than the rest of the stream");
        }
        header.codedLength = 0;
        return true;
    }
    header.codedLength = ReadLength(source);
    if (header.codedLength > header.decodedLength) {
        throw EndOfStreamError("Chunk's compressed length exceeds its decoded length");
    }
    if (header.codedLength > source.remaining()) {
        throw EndOfStreamError("Compressed chunk is longer than the rest of the stream");
    }
    // With 100 coded bytes at most 25500 decoded ones pass, and with 0 coded bytes only 0.
    // codedLength is already bounded by the remaining input, which keeps the product from
    // overflowing for inputs of realistic size.
    if (header.decodedLength > header.codedLength * MAX_DECODE_RATIO) {
        throw EndOfStreamError("Chunk's decoded length exceeds what its compressed length can hold");
    }
    // Keeps both lengths within int for the casts in Decode, as codedLength is no larger than
    // decodedLength. Stored chunks returned earlier and need no such limit, because they are
    // copied piecewise.
    if (header.decodedLength > LZ4_MAX_INPUT_SIZE) throw platform::FormatError("Chunk is too large to decode");
    return true;
}

void LZ4ChunkStreamReader::CheckPasses(const ChunkHeader& header) {
    // Flags 1 and 3 pass, while 7, which sets a pass bit, is refused. Higher unknown bits are
    // refused as well; on stored chunks they are ignored.
    if (header.compressed && header.flags >= 4) {
        throw platform::FormatError("Chunks with multiple passes are not supported.");
    }
}

std::uint64_t LZ4ChunkStreamReader::DecodedSize(std::span<const std::uint8_t> stream) {
    MemoryByteSource source(stream);
    ChunkHeader header;
    std::uint64_t total = 0;
    while (ReadHeader(source, header)) {
        source.Take(header.compressed ? header.codedLength : header.decodedLength);
        CheckPasses(header);
        total += header.decodedLength;
    }
    return total;
}

void LZ4ChunkStreamReader::Decode(const ChunkHeader& header, std::span<const std::uint8_t> block,
                                  std::uint8_t* output) {
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                            reinterpret_cast<char*>(output), static_cast<int>(block.size()),
                                            static_cast<int>(header.decodedLength));
    // A negative result means a malformed block. A short one is refused too, since Read advances
    // by the announced length: 990 bytes from a chunk announcing 1000 would leave 10 undecoded
    // bytes counted as output.
    if (decoded < 0 || static_cast<std::uint64_t>(decoded) != header.decodedLength) {
        throw platform::FormatError("Corrupt LZ4 block in chunk stream");
    }
}

std::size_t LZ4ChunkStreamReader::Read(std::span<std::uint8_t> destination) {
    std::size_t filled = 0;
    // An empty destination returns 0 without touching the source, so 0 signals the end only for a
    // non-empty one.
    while (filled < destination.size()) {
        const std::size_t wanted = destination.size() - filled;
        if (chunkPosition_ < chunk_.size()) {
            const std::size_t count = std::min(wanted, chunk_.size() - chunkPosition_);
            std::memcpy(destination.data() + filled, chunk_.data() + chunkPosition_, count);
            chunkPosition_ += count;
            filled += count;
            continue;
        }
        if (storedLeft_ > 0) {
            // A stored chunk is not buffered here but taken as needed: 5000 bytes read through a
            // 2000-byte destination arrive as 2000, 2000 and 1000, the last followed by data from
            // the next chunk.
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, storedLeft_));
            const auto bytes = source_.Take(count);
            std::memcpy(destination.data() + filled, bytes.data(), count);
            storedLeft_ -= count;
            filled += count;
            continue;
        }
        ChunkHeader header;
        if (!ReadHeader(source_, header)) break;
        if (!header.compressed) {
            storedLeft_ = header.decodedLength;
            continue;
        }
        const auto block = source_.Take(static_cast<std::size_t>(header.codedLength));
        CheckPasses(header);
        // codedLength is 0 here too, by the checks in ReadHeader, so there is no block to decode.
        if (header.decodedLength == 0) continue;
        // A chunk that fits is decoded in place, saving a copy. With 10000 bytes wanted, a
        // 4000-byte chunk goes straight to the destination; an 8000-byte one after it goes through
        // chunk_, giving 6000 now and 2000 to the next call.
        if (wanted >= header.decodedLength) {
            Decode(header, block, destination.data() + filled);
            filled += static_cast<std::size_t>(header.decodedLength);
        } else {
            // Marked consumed until decoded, so a failed block leaves nothing to read.
            chunk_.resize(static_cast<std::size_t>(header.decodedLength));
            chunkPosition_ = chunk_.size();
            Decode(header, block, chunk_.data());
            chunkPosition_ = 0;
        }
    }
    return filled;
}

}  // namespace quarnel::pack
