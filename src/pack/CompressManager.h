#pragma once

#include "pack/LZ4Compress.h"

#include <memory>

namespace quarnel::pack {

// The process-wide front end of the LZ4 chunk stream and the pack reader. The
// compressor is made on first use and kept until Dispose.
class CompressManager {
public:
    static bool Compress(const std::filesystem::path& openPath, const std::filesystem::path& savePath);
    static bool Compress(std::span<const std::uint8_t> data, const std::filesystem::path& savePath);
    static Bytes Decompress(std::span<const std::uint8_t> data);
    static bool DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& savePath);
    // Step-wise; each runs the compressor's task nested in it.
    static platform::Routine Decompress(Bytes data, std::filesystem::path savePath);
    static platform::Routine Decompress(std::filesystem::path openPath, std::filesystem::path savePath);
    static platform::Routine DataReadAndDecompress(Bytes data, std::filesystem::path saveFolder);

    // The pack reader's progress; 0 without a compressor.
    static float decompressProgress();
    static void Dispose();

private:
    static std::shared_ptr<LZ4Compress> compressBase();
    static std::shared_ptr<LZ4Compress>& slot();
};

}  // namespace quarnel::pack
