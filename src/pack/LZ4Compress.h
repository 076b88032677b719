#pragma once

#include "pack/CompressBase.h"

namespace quarnel::pack {

class FileByteSink;
class LZ4ChunkStreamReader;

// The LZ4 chunk stream operations. File-to-file and memory-to-file work moves
// through the shared work buffer mBuffer; each step fills and empties it
// before returning to the frame loop, so interleaved tasks never see each
// other's data.
class LZ4Compress final : public CompressBase {
public:
    // False on any failure.
    bool Compress(const std::filesystem::path& openFilePath, const std::filesystem::path& saveFilePath) override;
    bool Compress(std::span<const std::uint8_t> buffer, const std::filesystem::path& saveFilePath) override;
    // Throws on a bad stream.
    Bytes Decompress(std::span<const std::uint8_t> data) override;
    // Writes the whole decoded stream at once; false on any failure (the
    // output may then hold part of it).
    bool DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& saveFilePath) override;
    // Step-wise: at most BUFFER_SIZE decoded bytes per frame. A failure ends
    // the task with the error after closing the files; partial output stays.
    platform::Routine Decompress(Bytes data, std::filesystem::path saveFilePath) override;
    platform::Routine Decompress(std::filesystem::path openFilePath, std::filesystem::path saveFilePath) override;

private:
    // One step: moves up to BUFFER_SIZE decoded bytes; false at the end.
    bool MoveDecoded(LZ4ChunkStreamReader& reader, FileByteSink& output);
};

}  // namespace quarnel::pack
