#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace quarnel {

struct TextListRecord;

// Whole-file reads and writes of the store. A write leaves the complete new
// file or the old one (platform::FileReplacement), so a full disk or a kill
// never leaves a truncated file under the real name that a later check could
// take for a finished one.
class StoredFile {
public:
    // Throws IoError naming the file and the cause.
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path);
    // Creates or replaces the file. Throws IoError ("cannot create",
    // "cannot write" or "cannot replace" and the path) after removing the
    // temporary file.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static void WriteText(const std::filesystem::path& path, std::string_view text);
    // The name beside `path` of the folder a download is unpacked into; the
    // store removes it before each use, and files inside it are written
    // through platform::FileReplacement like any other.
    static std::filesystem::path PartialName(const std::filesystem::path& path);
    // True when the stored file matches the record's checksum; a stale or
    // unreadable copy is removed, so a failed download later never leaves it
    // in place. Throws filesystem_error when it cannot be removed.
    static bool IsCurrent(const std::filesystem::path& path, const TextListRecord& record);
    // Removes the file if it is there; failures are ignored.
    static void RemoveQuietly(const std::filesystem::path& path);
};

}  // namespace quarnel
