/*
 * Appends written bytes either to a caller's vector or to a stdio file that the sink owns. Once
 * Close has run, the handle is null, so a later Write throws while a second Close does nothing.
 */
#include "pack/ByteSink.h"

#include "platform/core/Error.h"

namespace quarnel::pack {

void VectorByteSink::Write(std::span<const std::uint8_t> bytes) {
    target_.insert(target_.end(), bytes.begin(), bytes.end());
}

FileByteSink::FileByteSink(const std::filesystem::path& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw platform::IoError("Cannot create " + path.string());
}

FileByteSink::~FileByteSink() {
    if (file_) std::fclose(file_);
}

void FileByteSink::Write(std::span<const std::uint8_t> bytes) {
    if (!file_) throw platform::IoError("Cannot write " + path_.string() + ": already closed");
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        throw platform::IoError("Cannot write " + path_.string());
    }
    position_ += bytes.size();
}

void FileByteSink::Close() {
    if (!file_) return;
    // Buffered bytes may first meet a full disk here. Both calls run before either result is
    // tested, so the handle is released even when the flush fails.
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) throw platform::IoError("Cannot write " + path_.string());
}

}  // namespace quarnel::pack
