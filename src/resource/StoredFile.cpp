/*
 * Reads and writes whole files of the store and decides whether a stored copy still matches its
 * list record. Writes go through platform::FileReplacement, text being passed on as its raw bytes.
 * The check hashes the file's content and removes a copy that fails, so a false result leaves
 * nothing at that path.
 */
#include "resource/StoredFile.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "resource/ExtensionUtil.h"
#include "resource/TextListRecord.h"

#include <system_error>

namespace quarnel {

namespace fs = std::filesystem;

std::vector<std::uint8_t> StoredFile::Read(const fs::path& path) { return platform::ReadFileBytes(path); }

void StoredFile::Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    platform::FileReplacement::Write(path, bytes);
}

void StoredFile::WriteText(const fs::path& path, std::string_view text) {
    Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

fs::path StoredFile::PartialName(const fs::path& path) {
    fs::path partial = path;
    // Appends to the full name: "a/b.zip" becomes "a/b.zip.part", keeping its own extension.
    partial += ".part";
    return partial;
}

bool StoredFile::IsCurrent(const fs::path& path, const TextListRecord& record) {
    try {
        // One open, one fstat and the reads: this runs for every stored file.
        const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFileBytesIfPresent(path);
        if (!bytes) return false;
        if (record.Matches(ExtensionUtil::MD5(*bytes))) return true;
    } catch (const platform::IoError& error) {
        platform::Log::Warning(error.what());
    }
    // Reached after a digest mismatch and after a read error alike.
    fs::remove(path);
    return false;
}

void StoredFile::RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace quarnel
