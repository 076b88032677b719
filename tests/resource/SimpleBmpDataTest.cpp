// BMP page images: reading a BMP's headers, masks, colour table and rows,
// decoding one page and exporting every page below the data directory. The
// BMP decoder of stb_image is the oracle for what a file shows.
#include "platform/core/Error.h"
#include "resource/ImageStoreFixture.h"
#include "resource/SimpleBmpData.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Appends the low `bytes` bytes of value, lowest first, as BMP headers store numbers: Put(out, 40,
// 4) adds 40, 0, 0, 0.
void Put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

// An uncompressed BMP of `bits` a pixel, rows stored bottom first; pixel
// (x, y) of stored row y holds ValueAt(x, y): a colour-table index for 8
// bits or fewer, else the raw pixel value.
std::uint32_t ValueAt(int x, int y, int bits) {
    const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 13 + 5);
    // The modulo keeps the index inside the colour table: at 4 bits, pixel (1, 0) gives 12 % 16 =
    // 12. The masks below leave the top bit of a 16-bit pixel and the fourth byte of a 32-bit one
    // at zero.
    if (bits <= 8) return v % (1u << bits);
    if (bits == 16) return (v * 2654435761u) & 0x7FFF;
    return (v * 2654435761u) & 0xFFFFFF;
}

Bytes BuildBmp(int width, int height, int bits) {
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 3 + 1 whole words, so 16 bytes of which the last is padding.
    const int rowSize = (width * bits + 31) / 32 * 4;
    const int colors = bits <= 8 ? 1 << bits : 0;
    // File header, info header and four bytes per colour come before the rows: 54 without a table,
    // 54 + 1024 = 1078 at 8 bits.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(colors);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put(out, offset + static_cast<std::uint32_t>(rowSize * height), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    Put(out, static_cast<std::uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    Put(out, 0, 4);
    Put(out, static_cast<std::uint32_t>(rowSize * height), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, static_cast<std::uint32_t>(colors), 4);
    Put(out, 0, 4);
    // An entry is stored as blue, green, red and a spare byte, so index 1 becomes 3, 5, 11, 0.
    for (int i = 0; i < colors; ++i) Put(out, static_cast<std::uint32_t>((i * 3) | (i * 5 % 256) << 8 | (i * 11 % 256) << 16), 4);
    for (int y = 0; y < height; ++y) {
        Bytes row(static_cast<std::size_t>(rowSize), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = ValueAt(x, y, bits);
            if (bits >= 16) {
                for (int i = 0; i < bits / 8; ++i) row[static_cast<std::size_t>(x * bits / 8 + i)] = static_cast<std::uint8_t>(v >> (8 * i));
            } else {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and
                // x = 1 by 0 within the same byte, hence the OR instead of an assignment.
                row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// RGB bytes of a BMP file as stb_image decodes it, top row first.
Bytes Decoded(const Bytes& file, int* width = nullptr, int* height = nullptr) {
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB whatever the file's depth, so every depth compares in the same
    // layout.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 3);
    // A file that stb_image rejects gives an empty result, which the page test asserts against
    // before using it.
    if (!pixels) return {};
    Bytes rgb(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(pixels);
    if (width) *width = w;
    if (height) *height = h;
    return rgb;
}

// Rows `first` .. `first` + `count` - 1 of a top-first RGB picture, bottom first.
Bytes StoredOrder(const Bytes& topFirst, int width, int height, int first, int count) {
    Bytes out;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int stored = first; stored < first + count; ++stored) {
        // Stored row r is picture row height - 1 - r. With height 6, first 2 and count 2, rows 3
        // and 2 are copied, in that order.
        const auto begin = topFirst.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - stored) * row);
        out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    return out;
}

TEST(SimpleBmpData, EachPageDecodesAsTheFileShowsIt) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // A width of 5 leaves padding at the end of the rows at 8, 16 and 24 bits, so a decoder
        // that ignored it would drift from the second row on. Each page holds two rows.
        const int width = 5, height = 6, pages = 3, rows = height / pages;
        const Bytes file = BuildBmp(width, height, bits);
        const SimpleBmpData bmp = SimpleBmpData::Parse("sheet", file);
        EXPECT_EQ(bmp.absWidth, width);
        EXPECT_EQ(bmp.absHeight, height);
        EXPECT_EQ(bmp.bitsPerPixel, bits);
        EXPECT_EQ(bmp.colorTable.size(), bits <= 8 ? 1u << bits : 0u);
        const Bytes shown = Decoded(file);
        ASSERT_FALSE(shown.empty());
        for (int start = 0; start < pages; ++start) {
            const Bytes page = bmp.DecodePage(start, pages);
            const Bytes expected = StoredOrder(shown, width, height, start * rows, rows);
            ASSERT_EQ(page.size(), expected.size());
            for (std::size_t i = 0; i < page.size(); ++i) {
                // Five-bit channels stay 0..31 where stb_image widens them to 0..255.
                const int value = bits == 16 ? page[i] * 255 / 31 : page[i];
                // Scaling a five-bit value in integers, such as 16 * 255 / 31 = 131, can differ a
                // little from stb_image's widening; the other depths must match exactly.
                EXPECT_NEAR(value, expected[i], bits == 16 ? 8 : 0) << "page " << start << " byte " << i;
            }
        }
    }
}

TEST(SimpleBmpData, TheMasksComeFromTheDepthOrTheFile) {
    const SimpleBmpData deep = SimpleBmpData::Parse("a", BuildBmp(2, 2, 24));
    EXPECT_EQ(deep.redMask, 0x00FF0000u);
    EXPECT_EQ(deep.greenMask, 0x0000FF00u);
    EXPECT_EQ(deep.blueMask, 0x000000FFu);
    EXPECT_EQ(deep.alphaMask, 0u);
    const SimpleBmpData shallow = SimpleBmpData::Parse("a", BuildBmp(2, 2, 16));
    EXPECT_EQ(shallow.redMask, 0x7C00u);
    EXPECT_EQ(shallow.greenMask, 0x03E0u);
    EXPECT_EQ(shallow.blueMask, 0x001Fu);

    // 16 bits in 5-6-5 through bit fields: the masks follow the info header.
    Bytes file = BuildBmp(2, 2, 16);
    // Byte 30 is the low byte of the compression field, 16 bytes into the info header.
    file[30] = SimpleBmpData::BI_BITFIELDS;
    const Bytes masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    // The masks are three little-endian 4-byte values, 00 F8 reading as 0xF800. They go in at 54,
    // right behind the info header, which pushes the rows to 66; the pixel offset in byte 10 has
    // to grow by the same 12.
    file.insert(file.begin() + 54, masks.begin(), masks.end());
    file[10] += 12;
    const SimpleBmpData fields = SimpleBmpData::Parse("a", file);
    EXPECT_EQ(fields.redMask, 0xF800u);
    EXPECT_EQ(fields.greenMask, 0x07E0u);
    EXPECT_EQ(fields.blueMask, 0x001Fu);
    const std::uint32_t first = file[66] | (file[67] << 8);
    // Pages come out in stored order, so the first three bytes belong to the pixel at offset 66.
    // Channels keep their own width: five bits for red and blue, six for green.
    const Bytes page = fields.DecodePage(0, 1);
    EXPECT_EQ(page[0], first >> 11);
    EXPECT_EQ(page[1], (first >> 5) & 63);
    EXPECT_EQ(page[2], first & 31);
}

TEST(SimpleBmpData, FilesThatAreNoPageImageAreRefused) {
    const Bytes good = BuildBmp(4, 4, 8);
    struct Case {
        const char* what;
        // The edits by index change header fields. b[47] = 2 turns the colour count from 256 into
        // 512, and b[21] = 0x7F with b[18] = 0xFF makes the width 0x7F0000FF, whose row size in
        // bits no longer fits 32 bits.
        std::function<void(Bytes&)> corrupt;
    } cases[] = {
        {"no magic", [](Bytes& b) { b[0] = 'P'; }},
        {"cut in the header", [](Bytes& b) { b.resize(30); }},
        {"cut in the rows", [](Bytes& b) { b.pop_back(); }},
        {"run-length compressed", [](Bytes& b) { b[30] = 1; }},
        {"two bits a pixel", [](Bytes& b) { b[28] = 2; }},
        {"zero width", [](Bytes& b) { b[18] = 0; }},
        {"a colour table past 256", [](Bytes& b) { b[47] = 2; }},
        {"a pixel offset past the end", [](Bytes& b) { b[13] = 0x7F; }},
        {"a width whose rows overflow", [](Bytes& b) { b[21] = 0x7F; b[18] = 0xFF; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one fault from hiding behind another.
        Bytes bytes = good;
        c.corrupt(bytes);
        EXPECT_THROW(SimpleBmpData::Parse("x", bytes), platform::FormatError) << c.what;
    }
    const SimpleBmpData bmp = SimpleBmpData::Parse("x", good);
    // Pages count from 0, so with two pages 2 is one past the last. Five pages over four rows
    // would leave 4 / 5 = 0 rows each.
    EXPECT_THROW(bmp.DecodePage(2, 2), platform::ArgumentError);
    EXPECT_THROW(bmp.DecodePage(0, 0), platform::ArgumentError);
    EXPECT_THROW(bmp.DecodePage(0, 5), platform::ArgumentError) << "more pages than rows";
}

using SimpleBmpExportTest = testing::ImageStoreFixture;

Bytes FileBytes(const fs::path& path) {
    const std::string text = testing::ReadText(path);
    return Bytes(text.begin(), text.end());
}

TEST_F(SimpleBmpExportTest, DrawSimpleBmpExportsEveryPageBelowTheDataDirectoryAndDrawsOne) {
    const int width = 3, height = 8, pages = 4;
    const Bytes file = BuildBmp(width, height, 24);
    const auto bmp = TextureManager::LoadSimpleBmp("cards", file);
    ASSERT_EQ(TextureManager::GetSimpleBmpData(ETextureUseType::UI, "cards"), bmp);
    // The texture is one page high, 8 / 4 = 2 rows, not as high as the sheet.
    platform::Texture2D texture(width, height / pages, static_cast<int>(platform::TextureFormat::RGB24));
    TextureManager::DrawSimpleBmp(texture, bmp.get(), 1, pages);
    EXPECT_EQ(texture.rawData(), bmp->DecodePage(1, pages));
    EXPECT_EQ(texture.applyCount(), 1);

    const Bytes shown = Decoded(file);
    const fs::path folder = dir / "data" / "Texture" / "cards";
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i);
        int w = 0, h = 0;
        // Files are numbered from the top of the picture while pages count from the bottom: page 0
        // is cards_4.bmp and page 3 cards_1.bmp. One draw of page 1 has written all four.
        const Bytes page = Decoded(FileBytes(folder / ("cards_" + std::to_string(pages - i) + ".bmp")), &w, &h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height / pages);
        EXPECT_EQ(StoredOrder(page, w, h, 0, h), StoredOrder(shown, width, height, i * h, h));
    }

    // A page exported once is not written again.
    const fs::path top = folder / "cards_1.bmp";
    // The marker text is no BMP, so it would vanish if the second draw exported again; the texture
    // still gets page 2, from the data in memory.
    testing::WriteText(top, "kept");
    TextureManager::DrawSimpleBmp(texture, bmp.get(), 2, pages);
    EXPECT_EQ(testing::ReadText(top), "kept");
    EXPECT_EQ(texture.rawData(), bmp->DecodePage(2, pages));
}

TEST_F(SimpleBmpExportTest, PageNamesNeverLeadOutOfTheTextureFolder) {
    const Bytes file = BuildBmp(2, 2, 8);
    for (const std::string name : {"../escape", "a/b", "..", "", "c\\d", "e\nf"}) {
        const auto bmp = TextureManager::LoadSimpleBmp(name, file);
        platform::Texture2D texture(2, 1, static_cast<int>(platform::TextureFormat::RGB24));
        // Loading accepts these names; the refusal comes with the draw, where the name would
        // become a folder and a file name.
        EXPECT_THROW(TextureManager::DrawSimpleBmp(texture, bmp.get(), 0, 2), platform::ArgumentError) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "escape"));
    // Not even the Texture folder appears, so the name is refused before any directory is made.
    EXPECT_FALSE(fs::exists(dir / "data" / "Texture"));
}

TEST_F(SimpleBmpExportTest, PageDataIsFoundOnlyOnceRead) {
    EXPECT_EQ(TextureManager::GetSimpleBmpData(ETextureUseType::UI, "cards"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Get BmpData Fail !! cards Not Found"));
    platform::Texture2D texture(1, 1, static_cast<int>(platform::TextureFormat::RGB24));
    // Null page data, as the failed lookup above returns, is accepted and leaves the texture
    // without an Apply.
    TextureManager::DrawSimpleBmp(texture, nullptr, 0, 1);
    EXPECT_EQ(texture.applyCount(), 0) << "no page data draws nothing";
}

}  // namespace
}  // namespace quarnel
