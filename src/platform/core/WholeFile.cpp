#include "platform/core/WholeFile.h"

#include "platform/core/Error.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& file, const std::string& cause) {
    throw IoError("cannot read " + file.string() + ": " + cause);
}

std::string LastCause() { return std::generic_category().message(errno); }

template <class Buffer>
Buffer ReadWhole(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) Fail(file, error.message());
    if (!fs::is_regular_file(status)) Fail(file, "not a regular file");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) Fail(file, LastCause());
    // One byte past the size: the read that fills the buffer also meets the
    // end. A file that grows meanwhile is read on in steps.
    const std::uintmax_t size = fs::file_size(file, error);
    Buffer buffer(error ? 4096 : static_cast<std::size_t>(size) + 1, 0);
    std::size_t used = 0;
    for (;;) {
        used += std::fread(buffer.data() + used, 1, buffer.size() - used, in.get());
        if (std::ferror(in.get())) Fail(file, LastCause());
        if (std::feof(in.get())) break;
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(used);
    return buffer;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const fs::path& file) { return ReadWhole<std::vector<std::uint8_t>>(file); }

std::string ReadFileText(const fs::path& file) { return ReadWhole<std::string>(file); }

}  // namespace quarnel::platform
