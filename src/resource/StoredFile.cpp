#include "resource/StoredFile.h"

#include "platform/core/Error.h"
#include "resource/ExtensionUtil.h"
#include "resource/TextListRecord.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quarnel {

namespace fs = std::filesystem;

std::vector<std::uint8_t> StoredFile::Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::IoError("cannot read " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw platform::IoError("cannot read " + path.string());
    return bytes;
}

void StoredFile::Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path partial = PartialName(path);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw platform::IoError("cannot create " + path.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            RemoveQuietly(partial);
            throw platform::IoError("cannot write " + path.string());
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        RemoveQuietly(partial);
        throw platform::IoError("cannot replace " + path.string() + ": " + error.message());
    }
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
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in && record.Matches(ExtensionUtil::MD5(bytes))) return true;
    fs::remove(path);
    return false;
}

void StoredFile::RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace quarnel
