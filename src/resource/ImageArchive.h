#pragma once

#include "platform/render/Texture2D.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace quarnel {

// The legacy image archives (.jmg, .pmg): a little-endian index of N 32-byte
// entries (byte 0 unused, bytes 1-23 the file name in UTF-8, then the
// record's position and size), followed by texture records of a format code,
// a width, a height and the raw bytes in that format's GPU layout.
class ImageArchive {
public:
    static constexpr std::size_t ENTRY_SIZE = 32;
    static constexpr std::size_t NAME_BYTES = 23;
    static constexpr std::int32_t RECORD_HEADER_SIZE = 10;

    // One index entry. `name` is the picture's name: the file name up to its first ".".
    struct ImageInfo {
        std::filesystem::path filePath;
        std::string name;
        std::int32_t position = 0;
        std::int32_t size = 0;
    };

    // Hands each entry of the archive's index to `onEntry`, in index order.
    // Throws IoError when the file cannot be opened and FormatError at the
    // first entry that is cut short or whose name is not UTF-8 with a "."
    // after a non-empty picture name; the entries before it were handed out.
    static void ReadIndex(const std::filesystem::path& file, const std::function<void(ImageInfo)>& onEntry);
    // The same over the bytes of `file` already open as `in`.
    static void ReadIndex(std::istream& in, const std::filesystem::path& file,
                          const std::function<void(ImageInfo)>& onEntry);

    // The picture name of an entry's file name bytes (NUL padded), or a FormatError.
    static std::string PictureName(std::string_view fileName);

    // Reads the record `info` names from `in` (the entry's file) into a new
    // texture without mipmaps, with mipmap bias 1 and `filter`, applied.
    // Throws FormatError for a record outside the file, shorter than its
    // header, of an unknown format code, of a non-positive size, or whose
    // byte count does not fit its format (checked before allocating).
    static platform::Texture2DPtr ReadRecord(std::istream& in, const ImageInfo& info, platform::FilterMode filter);
};

}  // namespace quarnel
