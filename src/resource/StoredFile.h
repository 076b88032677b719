#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace quarnel {

class TextListRecord;

// Whole-file reads and writes of the store. A write leaves the complete new
// file or the old one: it goes to a temporary name first and is moved into
// place once complete, so a full disk or a kill never leaves a truncated file
// under the real name that a later check could take for a finished one.
class StoredFile {
public:
    // Throws IoError.
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path);
    // Creates or replaces the file. Throws IoError ("cannot create",
    // "cannot write" or "cannot replace" and the path) after removing the
    // temporary file.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static void WriteText(const std::filesystem::path& path, std::string_view text);
    // Creates or replaces the file with what `fill` writes under the temporary
    // name it is given. When `fill` throws, the temporary file is removed and
    // the error passes on; throws IoError ("cannot replace") when the result
    // cannot be moved into place.
    static void WriteThrough(const std::filesystem::path& path,
                             const std::function<void(const std::filesystem::path& partial)>& fill);
    // The temporary name a file is written under before it is moved into place.
    static std::filesystem::path PartialName(const std::filesystem::path& path);
    // True when the stored file matches the record's checksum; a stale or
    // unreadable copy is removed, so a failed download later never leaves it
    // in place. Throws filesystem_error when it cannot be removed.
    static bool IsCurrent(const std::filesystem::path& path, const TextListRecord& record);
    // Removes the file if it is there; failures are ignored.
    static void RemoveQuietly(const std::filesystem::path& path);
};

}  // namespace quarnel
