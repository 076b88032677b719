#pragma once

#include "pack/Bytes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>

namespace quarnel::pack {

// Sequential input of a stream reader. Every source knows how many bytes are
// left, so a reader can refuse lengths that the input cannot hold before it
// allocates anything for them.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, or none at the end of the input.
    virtual std::optional<std::uint8_t> ReadByte() = 0;
    // Exactly `count` bytes, valid until the next call; throws
    // EndOfStreamError when fewer are left.
    virtual std::span<const std::uint8_t> Take(std::size_t count) = 0;
    virtual std::uint64_t remaining() const = 0;
};

// Reads from bytes held in memory without copying them.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> data) : data_(data) {}
    std::optional<std::uint8_t> ReadByte() override;
    std::span<const std::uint8_t> Take(std::size_t count) override;
    std::uint64_t remaining() const override { return data_.size() - position_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

// Reads a file from its start; throws IoError when it cannot be opened or read.
class FileByteSource final : public ByteSource {
public:
    explicit FileByteSource(const std::filesystem::path& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::optional<std::uint8_t> ReadByte() override;
    std::span<const std::uint8_t> Take(std::size_t count) override;
    std::uint64_t remaining() const override { return remaining_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::uint64_t remaining_ = 0;
    Bytes buffer_;
};

}  // namespace quarnel::pack
