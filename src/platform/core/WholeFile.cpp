#include "platform/core/WholeFile.h"

#include "platform/core/Error.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& file, const std::string& cause) {
    throw IoError("cannot read " + file.string() + ": " + cause);
}

std::string LastCause() { return std::generic_category().message(errno); }

enum class Missing { Fails, IsNone };

template <class Buffer>
std::optional<Buffer> ReadWhole(const fs::path& file, Missing missing) {
    // One open and one fstat: the update hashes every stored file this way.
    // Not blocking, so a named pipe is refused rather than waited on.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (missing == Missing::IsNone && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
        Fail(file, LastCause());
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fdopen(descriptor, "rb"), std::fclose);
    if (!in) {
        const std::string cause = LastCause();
        close(descriptor);
        Fail(file, cause);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) Fail(file, LastCause());
    if (!S_ISREG(status.st_mode)) Fail(file, "not a regular file");
    // One byte past the size: the read that fills the buffer also meets the
    // end. A file that grows meanwhile is read on in steps.
    Buffer buffer(static_cast<std::size_t>(status.st_size) + 1, 0);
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

std::vector<std::uint8_t> ReadFileBytes(const fs::path& file) {
    return *ReadWhole<std::vector<std::uint8_t>>(file, Missing::Fails);
}

std::string ReadFileText(const fs::path& file) { return *ReadWhole<std::string>(file, Missing::Fails); }

std::optional<std::vector<std::uint8_t>> ReadFileBytesIfPresent(const fs::path& file) {
    return ReadWhole<std::vector<std::uint8_t>>(file, Missing::IsNone);
}

}  // namespace quarnel::platform
