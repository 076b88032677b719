#include "resource/StoredFile.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "resource/ExtensionUtil.h"
#include "resource/TextListRecord.h"

#include <fstream>
#include <optional>
#include <system_error>

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// The whole file in one read of its size (the update checks thousands of
// files, so no byte-by-byte stream iteration); none when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWhole(const fs::path& path) {
    // A folder opens as a stream too, with a size that is no size at all.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) return std::nullopt;
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> StoredFile::Read(const fs::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path);
    if (!bytes) throw platform::IoError("cannot read " + path.string());
    return std::move(*bytes);
}

void StoredFile::Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    platform::FileReplacement::Write(path, bytes);
}

void StoredFile::WriteText(const fs::path& path, std::string_view text) {
    Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

fs::path StoredFile::PartialName(const fs::path& path) {
    fs::path partial = path;
    partial += ".part";
    return partial;
}

bool StoredFile::IsCurrent(const fs::path& path, const TextListRecord& record) {
    if (!fs::exists(path)) return false;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path);
    if (bytes && record.Matches(ExtensionUtil::MD5(*bytes))) return true;
    fs::remove(path);
    return false;
}

void StoredFile::RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace quarnel
