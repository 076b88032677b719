/*
 * Reads picture archives in two stages. ReadIndex walks the entries at the front of the file and
 * hands out each picture's name, position and size; ReadRecord later takes one such entry, seeks
 * to its record and builds a texture from it. Positions and sizes pass through the index stage
 * unchecked, so ReadRecord tests them against the real stream length, then tests the header,
 * before it allocates anything. Failures in the content are thrown as FormatError with the file
 * and the entry or record named.
 */
#include "resource/ImageArchive.h"

#include "platform/core/Error.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Utf8.h"

#include <array>
#include <fstream>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::FormatError;

// Each byte is widened to unsigned before its shift, so a high top byte does not shift into a sign
// bit. Bytes 20 03 00 00 (hex) give 800.
std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

std::int16_t ReadInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Compares the count actually read, so a stream that ends early gives false even though some bytes
// were already stored in `into`.
bool ReadExactly(std::istream& in, std::uint8_t* into, std::size_t count) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

std::string Describe(const ImageArchive::ImageInfo& info) {
    return info.filePath.string() + ": record \"" + info.name + "\"";
}

// Bytes from the record's header on, or -1 when the stream cannot tell.
std::int64_t StreamSize(std::istream& in) {
    // An earlier read that hit the end may have left the stream in a failed state, in which the
    // seek would not work. The position is left at the end, so the caller must seek again.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    return size < 0 ? -1 : static_cast<std::int64_t>(size);
}

// Why `dataSize` bytes cannot be a picture of that format and size, or ""
// (also for formats whose byte count we do not know). Pixels are counted
// before bytes, so no product leaves 64 bits.
std::string MisfitOf(int format, std::int32_t width, std::int32_t height, std::int64_t dataSize) {
    const auto bpp = platform::BytesPerPixel(static_cast<platform::TextureFormat>(format));
    if (!bpp) return "";
    // Two 32-bit factors fit a 64-bit product.
    const std::int64_t pixels = std::int64_t{width} * std::int64_t{height};
    const std::string what = std::to_string(dataSize) + " bytes of " + std::string(*platform::TextureFormatName(format)) +
                             " for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    // Past this test the pixel count is no larger than dataSize, which keeps the next
    // multiplication small. For example, 4 x 4 pixels at 4 bytes each must come with exactly 64
    // bytes.
    if (pixels > dataSize) return what + ", which need more";
    const std::int64_t expected = pixels * static_cast<std::int64_t>(*bpp);
    return expected == dataSize ? "" : what + ", which need " + std::to_string(expected);
}

}  // namespace

std::string ImageArchive::PictureName(std::string_view fileName) {
    // The padding is cut off before the checks, so only the real name is tested. "hero.png"
    // followed by NULs gives "hero", and "a.b.png" gives "a".
    if (const std::size_t end = fileName.find('\0'); end != std::string_view::npos) fileName = fileName.substr(0, end);
    if (!platform::IsValidUtf8(fileName)) throw FormatError("the file name is not UTF-8");
    const std::size_t dot = fileName.find('.');
    const std::string shown = platform::EscapeUnprintable(fileName);
    if (dot == std::string_view::npos) throw FormatError("the file name \"" + shown + "\" has no \".\"");
    if (dot == 0) throw FormatError("the file name \"" + shown + "\" names no picture before its \".\"");
    return std::string(fileName.substr(0, dot));
}

void ImageArchive::ReadIndex(const fs::path& file, const std::function<void(ImageInfo)>& onEntry) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::IoError("cannot read " + file.string());
    ReadIndex(in, file, onEntry);
}

void ImageArchive::ReadIndex(std::istream& in, const fs::path& file, const std::function<void(ImageInfo)>& onEntry) {
    std::array<std::uint8_t, ENTRY_SIZE> bytes{};
    if (!ReadExactly(in, bytes.data(), 2)) throw FormatError(file.string() + ": the entry count is cut short");
    // Little-endian: bytes 02 01 (hex) mean 258 entries. The same buffer is then reused for the
    // entries.
    const unsigned count = static_cast<unsigned>(bytes[0] | (bytes[1] << 8));
    for (unsigned k = 0; k < count; ++k) {
        const std::string where = file.string() + ": entry " + std::to_string(k) + " of " + std::to_string(count);
        // Entries are read one after another from the current position, so `onEntry` must not move
        // this stream.
        if (!ReadExactly(in, bytes.data(), ENTRY_SIZE)) throw FormatError(where + " is cut short");
        ImageInfo info;
        info.filePath = file;
        try {
            info.name = PictureName(std::string_view(reinterpret_cast<const char*>(bytes.data() + 1), NAME_BYTES));
        } catch (const FormatError& bad) {
            // Rethrown with the file and entry number, which PictureName does not know.
            throw FormatError(where + ": " + bad.what());
        }
        info.position = ReadInt32(bytes.data() + 24);
        info.size = ReadInt32(bytes.data() + 28);
        onEntry(std::move(info));
    }
}

platform::Texture2DPtr ImageArchive::ReadRecord(std::istream& in, const ImageInfo& info, platform::FilterMode filter) {
    const std::int64_t fileSize = StreamSize(in);
    // The sum is formed in 64 bits because position plus size could overflow 32. The size test
    // also keeps dataSize below from going negative.
    if (info.position < 0 || info.size < RECORD_HEADER_SIZE || fileSize < 0 ||
        std::int64_t{info.position} + info.size > fileSize) {
        throw FormatError(Describe(info) + " of " + std::to_string(info.size) + " bytes at " +
                          std::to_string(info.position) + " lies outside the file of " + std::to_string(fileSize) +
                          " bytes");
    }
    in.clear();
    in.seekg(info.position);
    std::array<std::uint8_t, RECORD_HEADER_SIZE> header{};
    if (!ReadExactly(in, header.data(), header.size())) throw FormatError(Describe(info) + ": the header is cut short");
    const int format = ReadInt16(header.data());
    const std::int32_t width = ReadInt32(header.data() + 2);
    const std::int32_t height = ReadInt32(header.data() + 6);
    const std::int64_t dataSize = std::int64_t{info.size} - RECORD_HEADER_SIZE;
    // Must come before MisfitOf, which dereferences the format's name without testing it.
    if (!platform::TextureFormatName(format)) {
        throw FormatError(Describe(info) + ": unknown texture format " + std::to_string(format));
    }
    // Two negative sides would multiply to a positive pixel count and could pass the size test, so
    // signs are checked first.
    if (width <= 0 || height <= 0) {
        throw FormatError(Describe(info) + ": size " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (const std::string misfit = MisfitOf(format, width, height, dataSize); !misfit.empty()) {
        throw FormatError(Describe(info) + ": " + misfit);
    }
    // The allocation is bounded by the stream's length, since the record was shown to lie inside
    // it.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(dataSize));
    if (!ReadExactly(in, data.data(), data.size())) throw FormatError(Describe(info) + ": the data is cut short");
    auto texture = std::make_shared<platform::Texture2D>(width, height, format, false);
    texture->LoadRawTextureData(data);
    texture->mipMapBias = 1.0f;
    texture->setFilterMode(filter);
    texture->Apply();
    return texture;
}

}  // namespace quarnel
