#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quarnel {

// Whole-file reads and writes of the update. A write either leaves the
// complete file or no file: a full disk never leaves a truncated copy behind
// that a later check could take for a download in progress.
class StoredFile {
public:
    // Throws IoError.
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path);
    // Creates or replaces the file; throws IoError after removing what was
    // written.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

}  // namespace quarnel
