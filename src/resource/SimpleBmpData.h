#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace quarnel {

// A BMP page image: a BMP whose picture is `page` pages of equal height
// stacked vertically. Holds the file's headers as stored, the channel masks
// in force, the colour table and the pixel rows exactly as stored (normally
// the bottom row first, each row padded to 4 bytes).
class SimpleBmpData {
public:
    static constexpr std::uint32_t BI_RGB = 0;
    static constexpr std::uint32_t BI_BITFIELDS = 3;
    static constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

    std::string name;
    // File header.
    std::uint16_t magic = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t reserved = 0;
    std::uint32_t pixelOffset = 0;
    // Info header.
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    std::uint32_t paletteColors = 0;
    std::uint32_t importantColors = 0;

    std::int32_t absWidth = 0;
    std::int32_t absHeight = 0;
    std::uint32_t redMask = 0x00FF0000;
    std::uint32_t greenMask = 0x0000FF00;
    std::uint32_t blueMask = 0x000000FF;
    std::uint32_t alphaMask = 0;
    // Blue, green, red, alpha per entry, for 8 bits a pixel or fewer.
    std::vector<std::array<std::uint8_t, 4>> colorTable;
    std::vector<std::uint8_t> pixels;

    // Throws FormatError for bytes that are not an uncompressed or bit-field
    // BMP of 1, 4, 8, 16, 24 or 32 bits a pixel holding all its rows.
    static SimpleBmpData Parse(std::string name, std::span<const std::uint8_t> bytes);

    // Bytes of one stored row.
    std::size_t RowSize() const;
    // Page `start` of `page` as RGB 8-8-8 bytes, rows in stored order, each
    // channel (value AND mask) shifted down to the mask's lowest bit.
    // Throws ArgumentError for a page that does not exist.
    std::vector<std::uint8_t> DecodePage(int start, int page) const;
    // Page `index` of `page` as a BMP file of its own.
    std::vector<std::uint8_t> PageFile(int index, int page) const;
    // Writes each page not yet in `exported` to `root`/<name>/<name>_<page - i>.bmp
    // and adds its export name. The picture name must be one plain file name
    // (ArgumentError otherwise), so nothing is written outside `root`.
    void ExportPages(const std::filesystem::path& root, int page, std::set<std::string>& exported) const;
};

}  // namespace quarnel
