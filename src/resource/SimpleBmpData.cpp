/*
 * Reads an uncompressed BMP that holds a stack of equally high pages, and gives single pages back
 * as RGB bytes or as BMP files. Parse checks the headers and copies masks, colour table and rows,
 * so the later methods need only the object. DecodePage and PageFile cut the rows in stored order
 * into absHeight / page rows each and leave a remainder out. ExportPages checks the name and the
 * page count before it calls PageFile, which divides by the count untested.
 */
#include "resource/SimpleBmpData.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/PrintableText.h"

#include <bit>
#include <filesystem>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::FormatError;

// Parse counts its offsets from the start of the file, so the info header's fields begin at 14 and
// its first 40 bytes end at 54.
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t INFO_HEADER_SIZE = 40;

// Little-endian reads that throw FormatError instead of passing the end. It holds only a view, so
// the bytes must outlive it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t U32(std::size_t at) const {
        Need(at, 4);
        // The top byte is widened to unsigned first; as a promoted int, a byte of 0x80 or more
        // would be shifted into the sign bit.
        return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) | (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    std::span<const std::uint8_t> Slice(std::size_t at, std::size_t count) const {
        Need(at, count);
        return bytes_.subspan(at, count);
    }

private:
    void Need(std::size_t at, std::size_t count) const {
        // Subtracts instead of adding at + count, which could wrap for a huge offset. The first
        // test keeps the subtraction from going below zero: of 10 bytes, 4 at offset 8 fail
        // because only 2 are left.
        if (at > bytes_.size() || count > bytes_.size() - at) throw FormatError("the BMP file is cut short");
    }
    std::span<const std::uint8_t> bytes_;
};

class Writer {
public:
    void U16(unsigned v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF)); }
    void U32(std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF)); }
    // Overwrites four bytes that must already have been written; it does not extend the output.
    void Put32(std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF); }
    std::vector<std::uint8_t> out;
};

std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
    // A zero mask has 32 trailing zeros, and shifting by 32 is undefined; with 31 the result is
    // simply 0. Otherwise the field moves down to bit 0 without being stretched: mask 0x03E0
    // shifts by 5 and gives 0 to 31.
    const int shift = mask == 0 ? 31 : std::countr_zero(mask);
    return static_cast<std::uint8_t>((value & mask) >> shift);
}

bool HasBitFields(std::uint32_t compression) {
    return compression == SimpleBmpData::BI_BITFIELDS || compression == SimpleBmpData::BI_ALPHABITFIELDS;
}

// A picture name that is one plain, printable file name.
void RequirePlainName(const std::string& name) {
    // The name becomes a folder under the export root and the start of the file names in it, so a
    // separator or a dot name would lead out of that folder.
    const bool plain = !name.empty() && name != "." && name != ".." && platform::IsPrintableText(name) &&
                       name.find_first_of("/\\") == std::string::npos;
    if (!plain) throw platform::ArgumentError("the page image name \"" + platform::EscapeUnprintable(name) + "\" is not a plain file name");
}

}  // namespace

SimpleBmpData SimpleBmpData::Parse(std::string name, std::span<const std::uint8_t> bytes) {
    const Reader in(bytes);
    SimpleBmpData bmp;
    bmp.name = std::move(name);
    bmp.magic = in.U16(0);
    // The file starts with "B" (0x42) and "M" (0x4D), which read as a little-endian number give
    // 0x4D42.
    if (bmp.magic != 0x4D42) throw FormatError("not a BMP file (no \"BM\")");
    bmp.fileSize = in.U32(2);
    bmp.reserved = in.U32(6);
    bmp.pixelOffset = in.U32(10);
    bmp.headerSize = in.U32(14);
    if (bmp.headerSize < INFO_HEADER_SIZE) throw FormatError("the BMP info header of " + std::to_string(bmp.headerSize) + " bytes is too old");
    bmp.width = in.I32(18);
    bmp.height = in.I32(22);
    bmp.planes = in.U16(26);
    bmp.bitsPerPixel = in.U16(28);
    bmp.compression = in.U32(30);
    bmp.imageSize = in.U32(34);
    bmp.xResolution = in.I32(38);
    bmp.yResolution = in.I32(42);
    bmp.paletteColors = in.U32(46);
    bmp.importantColors = in.U32(50);
    const std::uint16_t bits = bmp.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        throw FormatError("a BMP of " + std::to_string(bits) + " bits a pixel");
    }
    if (bmp.compression != BI_RGB && !HasBitFields(bmp.compression)) {
        throw FormatError("a BMP compressed with method " + std::to_string(bmp.compression));
    }
    // A negative height is valid and marks rows stored top first. INT32_MIN is refused because it
    // cannot be negated for absHeight below.
    if (bmp.width <= 0 || bmp.height == 0 || bmp.height == INT32_MIN) {
        throw FormatError("a BMP of " + std::to_string(bmp.width) + " x " + std::to_string(bmp.height) + " pixels");
    }
    bmp.absWidth = bmp.width;
    bmp.absHeight = bmp.height < 0 ? -bmp.height : bmp.height;
    // The usual 5-5-5 layout of 16-bit pixels, replaced below when the file brings its own masks.
    // Palette pictures get it too but do not use it.
    if (bits < 24) {
        bmp.redMask = 0x7C00;
        bmp.greenMask = 0x03E0;
        bmp.blueMask = 0x001F;
    }
    // Where the colour table starts. Masks behind a 40-byte header push it from 54 to 66, or to 70
    // with alpha; a longer header already contains them, so nothing is added.
    std::size_t after = FILE_HEADER_SIZE + bmp.headerSize;
    if (HasBitFields(bmp.compression)) {
        const std::size_t masks = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
        bmp.redMask = in.U32(masks);
        bmp.greenMask = in.U32(masks + 4);
        bmp.blueMask = in.U32(masks + 8);
        // The alpha mask is the fourth value, so a header has to be at least 56 bytes long to
        // include it.
        const bool withAlpha = bmp.compression == BI_ALPHABITFIELDS || bmp.headerSize >= INFO_HEADER_SIZE + 16;
        if (withAlpha) bmp.alphaMask = in.U32(masks + 12);
        if (bmp.headerSize == INFO_HEADER_SIZE) after += withAlpha ? 16 : 12;
    }
    if (bits <= 8) {
        // A count of 0 stands for the full table, for example 16 entries at 4 bits.
        const std::uint32_t count = bmp.paletteColors ? bmp.paletteColors : (1u << bits);
        if (count > 256) throw FormatError("a BMP colour table of " + std::to_string(count) + " entries");
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto entry = in.Slice(after + 4 * i, 4);
            bmp.colorTable.push_back({entry[0], entry[1], entry[2], entry[3]});
        }
    }
    // Divides the file size instead of multiplying row size by height, so the test cannot
    // overflow. It also bounds the product in the next line, where Slice checks the pixel offset
    // as well.
    if (bmp.RowSize() > bytes.size() / static_cast<std::size_t>(bmp.absHeight)) throw FormatError("the BMP file is cut short");
    const auto rows = in.Slice(bmp.pixelOffset, bmp.RowSize() * static_cast<std::size_t>(bmp.absHeight));
    bmp.pixels.assign(rows.begin(), rows.end());
    return bmp;
}

std::size_t SimpleBmpData::RowSize() const {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is
    // 3, so 12 bytes. The 64-bit product keeps a large width from overflowing.
    return static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(absWidth)} * bitsPerPixel + 31) / 32 * 4);
}

std::vector<std::uint8_t> SimpleBmpData::DecodePage(int start, int page) const {
    if (page <= 0 || start < 0 || start >= page || page > absHeight) {
        throw platform::ArgumentError("no page " + std::to_string(start) + " of " + std::to_string(page) + " in \"" + name + "\"");
    }
    // With 100 rows and 3 pages each page has 33 rows, and the last stored row belongs to none.
    const std::size_t rowsPerPage = static_cast<std::size_t>(absHeight / page);
    const std::size_t w = static_cast<std::size_t>(absWidth);
    const std::size_t rowSize = RowSize();
    std::vector<std::uint8_t> out;
    out.reserve(rowsPerPage * w * 3);
    const auto put = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        out.push_back(r);
        out.push_back(g);
        out.push_back(b);
    };
    for (std::size_t y = 0; y < rowsPerPage; ++y) {
        // Rows are not flipped: with a positive height BMP stores the bottom row first, so page 0
        // is the lowest and its bottom row comes out first.
        const std::uint8_t* row = pixels.data() + (static_cast<std::size_t>(start) * rowsPerPage + y) * rowSize;
        for (std::size_t x = 0; x < w; ++x) {
            if (bitsPerPixel >= 16) {
                const std::size_t size = bitsPerPixel / 8;
                std::uint32_t v = 0;
                // Joins the pixel's bytes lowest first, so a 24-bit pixel stored as blue, green,
                // red becomes 0xRRGGBB.
                for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(row[x * size + i]) << (8 * i);
                put(Channel(v, redMask), Channel(v, greenMask), Channel(v, blueMask));
                continue;
            }
            // Indices packed most significant bits first, as BMP stores them.
            const std::size_t bit = x * bitsPerPixel;
            // At 4 bits, pixel 0 shifts by 4 and takes the high half of the first byte; pixel 1
            // shifts by 0 and takes the low half.
            const unsigned index = (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
            // A file may bring fewer colours than its indices can name; an index past the table
            // gives black. Entries are stored blue, green, red, hence the reversed order.
            if (index < colorTable.size()) {
                put(colorTable[index][2], colorTable[index][1], colorTable[index][0]);
            } else {
                put(0, 0, 0);
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> SimpleBmpData::PageFile(int index, int page) const {
    const std::size_t rowsPerPage = static_cast<std::size_t>(absHeight / page);
    const std::size_t pageBytes = rowsPerPage * RowSize();
    Writer file;
    file.U16(magic);
    file.U32(0);  // the file size, once known
    file.U32(reserved);
    file.U32(0);  // the pixel offset, once known
    // The page gets the 40-byte header whatever the source had, so the masks are written
    // separately behind it.
    file.U32(static_cast<std::uint32_t>(INFO_HEADER_SIZE));
    file.U32(static_cast<std::uint32_t>(width));
    // Divides the signed height, so a page of a top-down picture stays top-down.
    file.U32(static_cast<std::uint32_t>(height / page));
    file.U16(planes);
    file.U16(bitsPerPixel);
    file.U32(compression);
    file.U32(static_cast<std::uint32_t>(pageBytes));
    file.U32(static_cast<std::uint32_t>(xResolution));
    file.U32(static_cast<std::uint32_t>(yResolution));
    // The number of entries written below, not the source's field, which may be 0 for a full
    // table.
    file.U32(static_cast<std::uint32_t>(colorTable.size()));
    file.U32(importantColors);
    if (HasBitFields(compression)) {
        file.U32(redMask);
        file.U32(greenMask);
        file.U32(blueMask);
        if (compression == BI_ALPHABITFIELDS || alphaMask) file.U32(alphaMask);
    }
    for (const auto& entry : colorTable) file.out.insert(file.out.end(), entry.begin(), entry.end());
    // Comes after masks and table because both move the pixels: 54 with neither, 118 with a table
    // of 16 colours.
    file.Put32(10, static_cast<std::uint32_t>(file.out.size()));
    const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * pageBytes);
    file.out.insert(file.out.end(), first, first + static_cast<std::ptrdiff_t>(pageBytes));
    file.Put32(2, static_cast<std::uint32_t>(file.out.size()));
    return file.out;
}

void SimpleBmpData::ExportPages(const fs::path& root, int page, std::set<std::string>& exported) const {
    RequirePlainName(name);
    if (page <= 0 || page > absHeight) throw platform::ArgumentError("\"" + name + "\" cannot hold " + std::to_string(page) + " pages");
    const fs::path folder = root / name;
    for (int i = 0; i < page; ++i) {
        // Pages are numbered against the stored order: of 3 pages, 0, 1 and 2 become _3, _2 and
        // _1. The leading slash belongs to the key in the set and is cut off for the file name.
        const std::string exportName = "/" + name + "_" + std::to_string(page - i);
        if (exported.contains(exportName)) continue;
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) throw platform::IoError("cannot create " + folder.string() + ": " + error.message());
        platform::FileReplacement::Write(folder / (exportName.substr(1) + ".bmp"), PageFile(i, page));
        // Entered only once the file is written, so a page whose writing threw is tried again by a
        // later call with the same set.
        exported.insert(exportName);
    }
}

}  // namespace quarnel
