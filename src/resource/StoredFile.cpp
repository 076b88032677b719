#include "resource/StoredFile.h"

#include "platform/core/Error.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quarnel {

std::vector<std::uint8_t> StoredFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::IoError("cannot read " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw platform::IoError("cannot read " + path.string());
    return bytes;
}

void StoredFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw platform::IoError("cannot write " + path.string());
}

}  // namespace quarnel
