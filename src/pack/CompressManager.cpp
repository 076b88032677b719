/*
 * Forwards each operation to one LZ4Compress shared by the whole process. slot hands out the
 * static pointer by reference, and compressBase fills it when empty, so a call after Dispose
 * simply builds a new instance. The step-wise calls yield the compressor's routine as a nested
 * one.
 */
#include "pack/CompressManager.h"

namespace quarnel::pack {

std::shared_ptr<LZ4Compress>& CompressManager::slot() {
    static std::shared_ptr<LZ4Compress> instance;
    return instance;
}

std::shared_ptr<LZ4Compress> CompressManager::compressBase() {
    auto& instance = slot();
    if (!instance) instance = std::make_shared<LZ4Compress>();
    return instance;
}

bool CompressManager::Compress(const std::filesystem::path& openPath, const std::filesystem::path& savePath) {
    return compressBase()->Compress(openPath, savePath);
}

bool CompressManager::Compress(std::span<const std::uint8_t> data, const std::filesystem::path& savePath) {
    return compressBase()->Compress(data, savePath);
}

Bytes CompressManager::Decompress(std::span<const std::uint8_t> data) { return compressBase()->Decompress(data); }

bool CompressManager::DecompressCheck(std::span<const std::uint8_t> data, const std::filesystem::path& savePath) {
    return compressBase()->DecompressCheck(data, savePath);
}

// The wrappers hold the compressor while its task runs, so a Dispose in the
// middle cannot free it under the task.
platform::Routine CompressManager::Decompress(Bytes data, std::filesystem::path savePath) {
    const auto compressor = compressBase();
    co_yield compressor->Decompress(std::move(data), std::move(savePath));
}

platform::Routine CompressManager::Decompress(std::filesystem::path openPath, std::filesystem::path savePath) {
    const auto compressor = compressBase();
    co_yield compressor->Decompress(std::move(openPath), std::move(savePath));
}

platform::Routine CompressManager::DataReadAndDecompress(Bytes data, std::filesystem::path saveFolder) {
    const auto compressor = compressBase();
    co_yield compressor->DataReadAndDeCompress(std::move(data), std::move(saveFolder));
}

float CompressManager::decompressProgress() {
    // Looks at the slot directly instead of through compressBase, so polling the progress does not
    // create a compressor.
    const auto& instance = slot();
    return instance ? instance->GetDecompressProgress() : 0.0f;
}

// Drops only the slot's reference. A task in progress keeps the old instance through its local
// pointer, while later calls, including decompressProgress, work with the new slot content.
void CompressManager::Dispose() { slot().reset(); }

}  // namespace quarnel::pack
