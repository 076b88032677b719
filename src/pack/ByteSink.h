#pragma once

#include "pack/Bytes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace quarnel::pack {

// Sequential output of a stream writer.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

class VectorByteSink final : public ByteSink {
public:
    explicit VectorByteSink(Bytes& target) : target_(target) {}
    void Write(std::span<const std::uint8_t> bytes) override;

private:
    Bytes& target_;
};

// Creates (or truncates) a file. Write and Close throw IoError, so a full disk
// is never mistaken for success; the destructor closes a file left open by an
// error.
class FileByteSink final : public ByteSink {
public:
    explicit FileByteSink(const std::filesystem::path& path);
    ~FileByteSink() override;
    FileByteSink(const FileByteSink&) = delete;
    FileByteSink& operator=(const FileByteSink&) = delete;

    void Write(std::span<const std::uint8_t> bytes) override;
    void Close();
    // Bytes written so far.
    std::uint64_t position() const { return position_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::uint64_t position_ = 0;
};

}  // namespace quarnel::pack
