/*
 * Serves bytes in sequence from memory or from a file, counting down what is left. Both sources
 * test a request against that count first, so an oversized length fails with EndOfStreamError
 * before the position moves or a buffer grows.
 */
#include "pack/ByteSource.h"

#include "pack/EndOfStreamError.h"
#include "platform/core/Error.h"

namespace quarnel::pack {
namespace {

[[noreturn]] void ThrowEndOfStream() { throw EndOfStreamError("Unexpected end of stream"); }

}  // namespace

std::optional<std::uint8_t> MemoryByteSource::ReadByte() {
    if (position_ == data_.size()) return std::nullopt;
    return data_[position_++];
}

std::span<const std::uint8_t> MemoryByteSource::Take(std::size_t count) {
    if (count > remaining()) ThrowEndOfStream();
    auto taken = data_.subspan(position_, count);
    position_ += count;
    return taken;
}

FileByteSource::FileByteSource(const std::filesystem::path& path) : path_(path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    file_ = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file_) throw platform::IoError("Cannot open " + path.string());
    // The size is fixed at opening. If the file shrinks afterwards, reads fail with IoError
    // instead of looking like a normal end of input.
    remaining_ = size;
}

FileByteSource::~FileByteSource() { std::fclose(file_); }

std::optional<std::uint8_t> FileByteSource::ReadByte() {
    if (remaining_ == 0) return std::nullopt;
    const int byte = std::fgetc(file_);
    if (byte == EOF) throw platform::IoError("Cannot read " + path_.string());
    --remaining_;
    return static_cast<std::uint8_t>(byte);
}

std::span<const std::uint8_t> FileByteSource::Take(std::size_t count) {
    if (count > remaining_) ThrowEndOfStream();
    // One buffer serves every call, so the span returned earlier is overwritten or left dangling
    // by the next Take.
    buffer_.resize(count);
    if (std::fread(buffer_.data(), 1, count, file_) != count) throw platform::IoError("Cannot read " + path_.string());
    remaining_ -= count;
    return buffer_;
}

}  // namespace quarnel::pack
