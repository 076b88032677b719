/*
 * Checks the pack file layout: a header with its own size, the entry count and one record per
 * entry, followed by the compressed streams in the same order. Headers are written by
 * ZlibFilesPack, or by hand in HeaderBytes, and read back by ZPackHeader. ReadInfos gives no
 * records both for a header that has not fully arrived and for one that is invalid, so the tests
 * cover the two cases separately.
 */
#include "pack/ZPackHeader.h"
#include "pack/ZlibFilesPack.h"
#include "PackTestSupport.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace quarnel::pack {
namespace {

using testing::BytesOf;
using testing::ReadBytes;

class PackFormatTest : public testing::TempDirTest {};

// Size and count are written as given and not derived from `records`, which lets a test build a
// header that contradicts its content.
Bytes HeaderBytes(std::int32_t infosSize, std::int32_t fileNum, const std::vector<ZFileInfo>& records) {
    Bytes bytes;
    VectorByteSink sink(bytes);
    ZlibFilesPack::writeint(sink, infosSize);
    ZlibFilesPack::writeint(sink, fileNum);
    for (const auto& record : records) record.Save(sink);
    return bytes;
}

TEST_F(PackFormatTest, FieldsAreLittleEndian) {
    Bytes bytes;
    VectorByteSink sink(bytes);
    ZlibFilesPack::writeint(sink, 0x01020304);
    // A word keeps the low 16 bits only, so 0x7FFF0506 is stored as 6, 5. The string is a word
    // with its length, then its bytes.
    ZlibFilesPack::writeword(sink, 0x7FFF0506);
    ZlibFilesPack::writestr(sink, "ab");
    EXPECT_EQ(bytes, (Bytes{4, 3, 2, 1, 6, 5, 2, 0, 'a', 'b'}));
    std::size_t offset = 6;
    EXPECT_EQ(ZlibFilesPack::readint(bytes, 0), 0x01020304);
    EXPECT_EQ(ZlibFilesPack::readword(bytes, 4), 0x0506);
    EXPECT_EQ(ZlibFilesPack::readstr(bytes, offset), "ab");
    EXPECT_EQ(offset, 10u);
    // An int at offset 7 would need bytes 7 to 10, but the buffer ends at 9.
    EXPECT_THROW(ZlibFilesPack::readint(bytes, 7), platform::FormatError);
    // At offset 8 the letters "ab" are read as a length, 0x6261 or 25185, far beyond the end.
    offset = 8;
    EXPECT_THROW(ZlibFilesPack::readstr(bytes, offset), platform::FormatError);
}

TEST_F(PackFormatTest, WriterLaysOutHeaderThenStreams) {
    std::vector<ZSourceData> sources{{"abc", BytesOf("hello"), {}}, {"ResourceList", Bytes(3000, 'z'), {}}};
    const auto length = ZlibFilesPack::GeneratePack(dir / "p.zfp", sources);
    const Bytes pack = ReadBytes(dir / "p.zfp");
    ASSERT_EQ(length, static_cast<std::int64_t>(pack.size()));

    EXPECT_EQ((ZFileInfo{"abc", 0, 0}.getsavedsize()), 13);
    // A record takes its name plus 10 bytes: 2 for the name length and 8 for the two sizes. That
    // is 13 for "abc" and 22 for "ResourceList", after the 8 bytes of size and count.
    const std::int32_t infosSize = 8 + 13 + 22;
    EXPECT_EQ(ZlibFilesPack::readint(pack, 0), infosSize);
    EXPECT_EQ(ZlibFilesPack::readint(pack, 4), 2);

    ZPackHeader header;
    const auto records = header.ReadInfos(pack, 0, pack.size());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].name, "abc");
    // "hello" is stored uncompressed: one flags byte, one length byte and the five letters.
    EXPECT_EQ((*records)[0].cmpSize, 7);
    EXPECT_EQ((*records)[0].rawSize, 5);
    EXPECT_EQ((*records)[1].rawSize, 3000);
    EXPECT_EQ(static_cast<std::size_t>(infosSize + (*records)[0].cmpSize + (*records)[1].cmpSize), pack.size());
    // GeneratePack also fills `cmpdata` of the sources passed in. The first stream starts right
    // where the header ends, at 43.
    EXPECT_TRUE(std::equal(sources[0].cmpdata.begin(), sources[0].cmpdata.end(), pack.begin() + infosSize));
}

TEST_F(PackFormatTest, ZeroEntryPackIsItsEightByteHeader) {
    std::vector<ZSourceData> none;
    EXPECT_EQ(ZlibFilesPack::GeneratePack(dir / "empty.zfp", none), 8);
    EXPECT_EQ(ReadBytes(dir / "empty.zfp"), (Bytes{8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PackFormatTest, WriterRefusesAHeaderOverTenKilobytes) {
    std::vector<ZSourceData> sources(1000);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // 10000 to 10999 all have five digits, so every name is unique and 10 characters long.
        // Each record is then 20 bytes, and the header 8 + 1000 * 20 = 20008.
        sources[i].name = std::string("entry") + std::to_string(10000 + i).substr(0, 5);
        ASSERT_EQ(sources[i].name.size(), 10u);
    }
    try {
        ZlibFilesPack::GeneratePack(dir / "big.zfp", sources);
        FAIL() << "a 20008-byte header was written";
    } catch (const platform::FormatError& error) {
        EXPECT_STREQ(error.what(), "ZlibFilesPack infos size not match");
    }
    // The file is there despite the exception and still carries its oversized header.
    EXPECT_EQ(ZlibFilesPack::readint(ReadBytes(dir / "big.zfp"), 0), 20008);
}

TEST_F(PackFormatTest, WriterReportsAnUnwritableFile) {
    std::vector<ZSourceData> sources{{"a", BytesOf("x"), {}}};
    EXPECT_THROW(ZlibFilesPack::GeneratePack(dir / "missing" / "p.zfp", sources), platform::IoError);
}

TEST_F(PackFormatTest, IncompleteHeaderIsNotParsedYet) {
    const Bytes header = HeaderBytes(8 + 11, 1, {{"a", 0, 0}});
    ZPackHeader parsed;
    // Seven bytes cannot hold the two leading ints.
    EXPECT_FALSE(parsed.ReadInfos(header, 0, 7));
    EXPECT_FALSE(parsed.ReadInfos(header, 0, header.size() - 1));
    // Read from offset 2, the size field is made of bytes 0, 0, 1, 0, which is 65536 and not a
    // valid size.
    EXPECT_FALSE(parsed.ReadInfos(header, 2, header.size()));
    EXPECT_TRUE(parsed.ReadInfos(header, 0, header.size()));
}

struct BadHeader {
    const char* what;
    Bytes bytes;
};

class PackHeaderRefuses : public ::testing::TestWithParam<BadHeader> {};

// All declared bytes are present, so waiting for more data would not help; the result is still the
// same as for an incomplete header.
TEST_P(PackHeaderRefuses, EvenWhenComplete) {
    const Bytes& bytes = GetParam().bytes;
    ZPackHeader header;
    EXPECT_FALSE(header.ReadInfos(bytes, 0, bytes.size()));
}

Bytes Padded(Bytes bytes, std::size_t size) {
    // Fills up with zero bytes to the declared size, so that a header is not turned down merely
    // for being incomplete.
    bytes.resize(size);
    return bytes;
}

// 10241 is one above the limit of 10240. A header of 18 bytes leaves 10 after size and count, room
// for one record with an empty name but not for the two it claims.
INSTANTIATE_TEST_SUITE_P(
    Headers, PackHeaderRefuses,
    ::testing::Values(BadHeader{"size below eight", HeaderBytes(4, 0, {})},
                      BadHeader{"size above the limit", Padded(HeaderBytes(10241, 0, {}), 10241)},
                      BadHeader{"negative count", HeaderBytes(8, -1, {})},
                      BadHeader{"more records than fit", Padded(HeaderBytes(18, 2, {}), 18)},
                      BadHeader{"record name runs past the header", [] {
                                    Bytes bytes = HeaderBytes(8 + 11, 1, {{"a", 0, 0}});
                                    // Byte 8 is the low byte of the first name's length. The
                                    // padding to 400 puts 200 name bytes inside the buffer, so the
                                    // refusal must come from the header's declared end at 19.
                                    bytes[8] = 200;
                                    return Padded(bytes, 400);
                                }()},
                      BadHeader{"negative entry size", HeaderBytes(8 + 11, 1, {{"a", -5, 0}})}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace quarnel::pack
