// Chunk-stream reader on arbitrary input: it may refuse, never crash, and the
// header scan must agree with what a full decode produces.
#include "pack/LZ4ChunkStreamReader.h"
#include "pack/LZ4Compress.h"
#include "platform/core/Error.h"

#include <cstdlib>

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t readSize = 1 + (static_cast<std::size_t>(data[0]) << 6);
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    std::uint64_t decoded = 0;
    try {
        pack::MemoryByteSource source(stream);
        pack::LZ4ChunkStreamReader reader(source);
        pack::Bytes piece(readSize);
        while (const std::size_t read = reader.Read(piece)) decoded += read;
    } catch (const platform::Error&) {
        return 0;
    }
    pack::LZ4Compress compressor;
    const pack::Bytes whole = compressor.Decompress(stream);
    if (whole.size() != decoded || pack::LZ4ChunkStreamReader::DecodedSize(stream) != decoded) std::abort();
    return 0;
}
