#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace quarnel::platform {

// A ZIP archive open for reading (libzip), from a file or from bytes it keeps.
// Entries are read under one lock, so any thread may read.
class ZipReader {
public:
    // No entry larger than this is read: a damaged or hostile header cannot
    // make the reader allocate without bound.
    static constexpr std::uint64_t kMaxEntrySize = 256u << 20;

    // Throws IoError when the file cannot be read, FormatError when it is not
    // a whole ZIP archive.
    static std::shared_ptr<ZipReader> OpenFile(const std::filesystem::path& file);
    // Throws FormatError when the bytes are not a whole ZIP archive.
    static std::shared_ptr<ZipReader> OpenBytes(std::vector<std::uint8_t> bytes);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The file entries' paths in archive order (folders left out).
    const std::vector<std::string>& entries() const { return entries_; }
    // The contents of entry `index` of entries(). Throws FormatError when it
    // cannot be read whole (damaged data, a checksum mismatch, too large).
    std::vector<std::uint8_t> Read(std::size_t index) const;

private:
    ZipReader(zip_t* archive, std::vector<std::uint8_t> bytes);

    zip_t* archive_;
    // What an archive opened from memory reads; libzip does not copy it.
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> entries_;
    std::vector<std::uint64_t> indices_;
    mutable std::mutex mutex_;
};

}  // namespace quarnel::platform
