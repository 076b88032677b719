/*
 * Turns plain bytes into an LZ4 chunk stream and back, between files and memory. Compression
 * pushes blocks into an LZ4ChunkStreamWriter over a file sink; decompression pulls from an
 * LZ4ChunkStreamReader until it returns 0. The three decoders that write files share MoveDecoded,
 * and with it mBuffer. Functions returning bool turn exceptions into false; the rest let them
 * reach the caller.
 */
#include "pack/LZ4Compress.h"

#include "pack/ByteSink.h"
#include "pack/ByteSource.h"
#include "pack/HugePageAdvice.h"
#include "pack/LZ4ChunkStreamReader.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"

#include <algorithm>
#include <fstream>

namespace quarnel::pack {

bool LZ4Compress::Compress(const std::filesystem::path& openFilePath, const std::filesystem::path& saveFilePath) {
    try {
        std::ifstream input(openFilePath, std::ios::binary);
        if (!input) throw platform::IoError("Cannot open " + openFilePath.string());
        FileByteSink output(saveFilePath);
        LZ4ChunkStreamWriter writer(output);
        auto* buffer = reinterpret_cast<char*>(mBuffer.data());
        // A short last read sets the fail state but still delivers bytes, so gcount decides. A
        // file of BUFFER_SIZE + 5 bytes gives a full block, then a failed read with 5 bytes, then
        // one with 0 that ends the loop.
        while (input.read(buffer, static_cast<std::streamsize>(mBuffer.size())) || input.gcount() > 0) {
            writer.Write(std::span(mBuffer.data(), static_cast<std::size_t>(input.gcount())));
        }
        // End of file and a device error both end the loop; the bad bit tells them apart.
        if (input.bad()) throw platform::IoError("Cannot read " + openFilePath.string());
        // The writer may still hold a partial chunk, so it must be closed before the sink or the
        // tail is lost.
        writer.Close();
        output.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LZ4Compress::Compress(std::span<const std::uint8_t> buffer, const std::filesystem::path& saveFilePath) {
    try {
        FileByteSink output(saveFilePath);
        LZ4ChunkStreamWriter writer(output);
        while (!buffer.empty()) {
            const std::size_t count = std::min(buffer.size(), BUFFER_SIZE);
            writer.Write(buffer.first(count));
            buffer = buffer.subspan(count);
        }
        writer.Close();
        output.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Bytes LZ4Compress::Decompress(std::span<const std::uint8_t> data) {
    // The headers are checked first, so the result is allocated once and
    // every full chunk decodes straight into it.
    const auto total = static_cast<std::size_t>(LZ4ChunkStreamReader::DecodedSize(data));
    Bytes output;
    output.reserve(total);
    // Advised once the block has its final address and before resize first touches its pages.
    AdviseHugePages(output.data(), output.capacity());
    MemoryByteSource source(data);
    LZ4ChunkStreamReader reader(source);
    while (output.size() < total) {
        const std::size_t start = output.size();
        // Grows within the reserved capacity, so nothing is moved. With full reads, a total of
        // 2,500,000 takes steps of 1,048,576, 1,048,576 and 402,848 bytes.
        output.resize(start + std::min(total - start, LZ4ChunkStreamWriter::CHUNK_SIZE));
        const std::size_t read = reader.Read(std::span(output).subspan(start));
        output.resize(start + read);
        if (read == 0) break;
    }
    std::uint8_t probe = 0;
    // One more byte is requested to catch a stream that goes on after the announced total.
    if (output.size() != total || reader.Read(std::span(&probe, 1)) != 0) {
        throw platform::FormatError("LZ4 chunk stream decodes to another length than its chunks announce");
    }
    return output;
}

bool LZ4Compress::MoveDecoded(LZ4ChunkStreamReader& reader, FileByteSink& output) {
    const std::size_t read = reader.Read(mBuffer);
    if (read == 0) return false;
    output.Write(std::span(mBuffer.data(), read));
    return true;
}

bool LZ4Compress::DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& saveFilePath) {
    try {
        MemoryByteSource source(data);
        LZ4ChunkStreamReader reader(source);
        // Unpacked beside the target and moved in whole: a kill or a bad
        // stream never leaves a short file under the stored name.
        platform::FileReplacement::WriteThrough(saveFilePath, [&](const std::filesystem::path& partial) {
            FileByteSink output(partial);
            while (MoveDecoded(reader, output)) {
            }
            output.Close();
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The parameters are taken by value, so they live in the coroutine frame and the source can go on
// reading `data` after each yield.
platform::Routine LZ4Compress::Decompress(Bytes data, std::filesystem::path saveFilePath) {
    MemoryByteSource source(data);
    LZ4ChunkStreamReader reader(source);
    FileByteSink output(saveFilePath);
    while (MoveDecoded(reader, output)) co_yield nullptr;
    output.Close();
}

platform::Routine LZ4Compress::Decompress(std::filesystem::path openFilePath, std::filesystem::path saveFilePath) {
    FileByteSource source(openFilePath);
    LZ4ChunkStreamReader reader(source);
    FileByteSink output(saveFilePath);
    while (MoveDecoded(reader, output)) co_yield nullptr;
    output.Close();
}

}  // namespace quarnel::pack
