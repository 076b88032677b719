/*
 * Pins the byte-level behaviour of DataBuffer: the bytes each kind of write yields, what a read
 * returns when too little is left, and which calls throw. A buffer made with no arguments writes
 * and one made from bytes reads, so a round trip takes the writer's ToBytes and hands it to a
 * second buffer. Read and write calls made in the wrong mode are expected to throw. File-backed
 * buffers are tested through a fixture that gives each test its own temporary path and removes it
 * afterwards.
 */
#include "net/DataBuffer.h"

#include "platform/core/Error.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

namespace quarnel::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the given calls on a fresh in-memory writer and returns the whole stream, so one encoding
// can be checked as a single expression.
Bytes Written(const std::function<void(DataBuffer&)>& write) {
    DataBuffer buffer;
    write(buffer);
    return buffer.ToBytes();
}

// One row of the encoding table. The name also becomes the suffix of the generated test's name, so
// it must be unique in the table and hold only letters, digits and underscores.
struct EncodingCase {
    const char* name;
    std::function<void(DataBuffer&)> write;
    Bytes expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EncodingCase& encodingCase, std::ostream* out) { *out << encodingCase.name; }

class DataBufferEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DataBufferEncoding, WritesTheWireBytes) { EXPECT_EQ(Written(GetParam().write), GetParam().expected); }

// Integers go out lowest byte first, so 0x1234 becomes 34 12, and negatives use two's complement.
// Floats and doubles go out highest byte first. A string carries no length, so its reader must
// know the byte count, while WriteBuffer puts a four-byte count in front: 7, 8 becomes 02 00 00 00
// 07 08.
INSTANTIATE_TEST_SUITE_P(
    Values, DataBufferEncoding,
    ::testing::Values(
        EncodingCase{"BooleanTrue", [](DataBuffer& b) { b.WriteBoolean(true); }, {0x01}},
        EncodingCase{"UInt16", [](DataBuffer& b) { b.WriteUInt16(0x1234); }, {0x34, 0x12}},
        EncodingCase{"UInt32", [](DataBuffer& b) { b.WriteUInt32(0xA1B2C3D4); }, {0xD4, 0xC3, 0xB2, 0xA1}},
        EncodingCase{"Int32Negative", [](DataBuffer& b) { b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        EncodingCase{"Int64Negative", [](DataBuffer& b) { b.WriteInt64(-5); },
                     {0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        EncodingCase{"FloatBigEndian", [](DataBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        EncodingCase{"DoubleBigEndian", [](DataBuffer& b) { b.WriteDouble(1.0); },
                     {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        EncodingCase{"StringBig5NoPrefix", [](DataBuffer& b) { b.WriteString("中a"); }, {0xA4, 0xA4, 0x61}},
        EncodingCase{"BufferWithLength", [](DataBuffer& b) { b.WriteBuffer(Bytes{7, 8}); },
                     {0x02, 0x00, 0x00, 0x00, 0x07, 0x08}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stream holds no type tags, so the reads must repeat the order of the writes exactly. 200,
// 65535 and 4000000000 are too large for signed types of their width, which would expose a wrong
// sign extension.
TEST(DataBuffer, ReadsBackWhatItWrote) {
    DataBuffer writer;
    writer.WriteBoolean(true);
    writer.WriteByte(200);
    writer.WriteUInt16(65535);
    writer.WriteUInt32(4000000000u);
    writer.WriteInt32(-123456);
    // The magnitude is 2^53 + 1, the first whole number a double cannot hold; a detour through
    // double would come back ending in 992.
    writer.WriteInt64(-9007199254740993LL);
    writer.WriteFloat(-2.5f);
    writer.WriteBuffer(Bytes{1, 2, 3});
    writer.WriteBytes(Bytes{9, 9});
    DataBuffer reader(writer.ToBytes());
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadByte(), 200);
    EXPECT_EQ(reader.ReadUInt16(), 65535);
    EXPECT_EQ(reader.ReadUInt32(), 4000000000u);
    EXPECT_EQ(reader.ReadInt32(), -123456);
    // ReadInt64 hands back decimal text, not a number, which keeps all 64 bits.
    EXPECT_EQ(reader.ReadInt64(), "-9007199254740993");
    EXPECT_EQ(reader.ReadFloat(), -2.5f);
    EXPECT_EQ(reader.ReadBuffer(), (Bytes{1, 2, 3}));
    // WriteBytes adds no count, so the reader has to supply the 2 itself.
    EXPECT_EQ(reader.ReadBytes(2), (Bytes{9, 9}));
    // On a reader, length() counts the unread bytes; zero shows that each read consumed just what
    // its write produced.
    EXPECT_EQ(reader.length(), 0);
}

// The two double calls are not inverses. The bytes 3F F0 00 and so on, taken lowest byte first,
// form 0x000000000000F03F, a tiny denormal instead of 1.0.
TEST(DataBuffer, ReadDoubleTakesLittleEndianUnlikeWriteDouble) {
    DataBuffer little(Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F});
    EXPECT_EQ(little.ReadDouble(), 1.0);
    DataBuffer big(Written([](DataBuffer& b) { b.WriteDouble(1.0); }));
    EXPECT_NE(big.ReadDouble(), 1.0);
}

TEST(DataBuffer, AnyNonZeroByteReadsAsTrue) {
    DataBuffer buffer(Bytes{0x00, 0x02});
    EXPECT_FALSE(buffer.ReadBoolean());
    EXPECT_TRUE(buffer.ReadBoolean());
}

// With three bytes left, each four- or eight-byte read gives its default: zero, the text "0", an
// empty string or nullopt. None of them uses up the bytes that are there, as the length of 3
// afterwards confirms.
TEST(DataBuffer, ShortReadsReturnDefaultsAndDoNotMove) {
    DataBuffer buffer(Bytes{1, 2, 3});
    EXPECT_EQ(buffer.ReadInt32(), 0);
    EXPECT_EQ(buffer.ReadUInt32(), 0u);
    EXPECT_EQ(buffer.ReadFloat(), 0.0f);
    EXPECT_EQ(buffer.ReadDouble(), 0.0);
    EXPECT_EQ(buffer.ReadInt64(), "0");
    EXPECT_EQ(buffer.ReadString(4), "");
    EXPECT_EQ(buffer.ReadBytes(4), std::nullopt);
    EXPECT_EQ(buffer.length(), 3);
    EXPECT_EQ(buffer.ReadUInt16(), 0x0201);
    // Only the byte 3 remains, too little for two bytes, so this yields 0 and leaves it for
    // ReadByte.
    EXPECT_EQ(buffer.ReadUInt16(), 0);
    EXPECT_EQ(buffer.ReadByte(), 3);
    EXPECT_FALSE(buffer.ReadBoolean());
    // Asking for nothing at the end succeeds: ReadBytes(0) gives an empty vector, whereas too few
    // bytes give nullopt.
    EXPECT_EQ(buffer.ReadString(0), "");
    EXPECT_EQ(buffer.ReadBytes(0), Bytes{});
}

// A count larger than the data is tolerated: 5 announced and two present returns those two. A
// count that is itself cut off or negative, such as FF FF FF FF for -1, throws.
TEST(DataBuffer, ReadBufferReturnsAShortPayloadButRejectsABadLength) {
    DataBuffer shortPayload(Bytes{0x05, 0x00, 0x00, 0x00, 0x01, 0x02});
    EXPECT_EQ(shortPayload.ReadBuffer(), (Bytes{1, 2}));
    DataBuffer cutPrefix(Bytes{0x05, 0x00});
    EXPECT_THROW(cutPrefix.ReadBuffer(), platform::FormatError);
    DataBuffer negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    EXPECT_THROW(negative.ReadBuffer(), platform::FormatError);
}

// A negative count or offset throws, unlike one that is too large, which gives a default or is
// ignored.
TEST(DataBuffer, NegativeLengthsAreErrors) {
    DataBuffer buffer(Bytes{1, 2});
    EXPECT_THROW(buffer.ReadString(-1), platform::ArgumentError);
    EXPECT_THROW(buffer.ReadBytes(-1), platform::ArgumentError);
    EXPECT_THROW(buffer.Seek(-1), platform::ArgumentError);
}

TEST(DataBuffer, SeekIgnoresTheEndAndBeyond) {
    DataBuffer buffer(Bytes{1, 2, 3, 4});
    EXPECT_EQ(buffer.ReadUInt16(), 0x0201);
    buffer.Seek(4);  // the exact length: ignored
    EXPECT_EQ(buffer.length(), 2);
    buffer.Seek(100);
    EXPECT_EQ(buffer.length(), 2);
    // Offsets count from the start of the stream, so this moves back from 2 to 1 and the second
    // byte comes next.
    buffer.Seek(1);
    EXPECT_EQ(buffer.ReadByte(), 2);
}

// ToBytes returns the whole stream wherever the position is, while length() counts from the
// position to the end. Overwriting two of five bytes therefore leaves a length of 3 and keeps the
// tail.
TEST(DataBuffer, SeekBackOverwritesAndToBytesKeepsEverything) {
    DataBuffer buffer;
    buffer.WriteInt32(0x11223344);
    buffer.WriteByte(0x55);
    buffer.Seek(0);
    EXPECT_EQ(buffer.ToBytes(), (Bytes{0x44, 0x33, 0x22, 0x11, 0x55}));
    buffer.WriteUInt16(0xBBAA);
    EXPECT_EQ(buffer.length(), 3);
    EXPECT_EQ(buffer.ToBytes(), (Bytes{0xAA, 0xBB, 0x22, 0x11, 0x55}));
}

TEST(DataBuffer, ClearEmptiesTheStream) {
    DataBuffer buffer;
    buffer.WriteInt32(7);
    buffer.Clear();
    EXPECT_EQ(buffer.ToBytes(), Bytes{});
    // Clear must rewind the position as well as drop the data; otherwise this byte would not land
    // at the start.
    buffer.WriteByte(1);
    EXPECT_EQ(buffer.ToBytes(), Bytes{1});
    DataBuffer reader(Bytes{1, 2});
    reader.Clear();
    EXPECT_EQ(reader.length(), 0);
    EXPECT_EQ(reader.ReadByte(), 0);
}

TEST(DataBuffer, ModeMismatchesAreErrors) {
    DataBuffer reader(Bytes{1, 2, 3, 4});
    EXPECT_THROW(reader.WriteByte(1), platform::StateError);
    EXPECT_THROW(reader.ToBytes(), platform::StateError);
    EXPECT_THROW(reader.Flush(), platform::StateError);
    EXPECT_EQ(reader.length(), 4);  // nothing changed

    DataBuffer writer;
    writer.WriteInt32(1);
    // Going back to the start puts four bytes ahead, so the error comes from the mode and not from
    // a lack of data.
    writer.Seek(0);
    EXPECT_THROW(writer.ReadInt32(), platform::StateError);
}

TEST(DataBuffer, EveryOperationAfterCloseIsAnError) {
    DataBuffer buffer;
    buffer.WriteByte(1);
    buffer.Close();
    EXPECT_THROW(buffer.WriteByte(1), platform::StateError);
    EXPECT_THROW(buffer.ReadByte(), platform::StateError);
    EXPECT_THROW(buffer.ToBytes(), platform::StateError);
    EXPECT_THROW(buffer.length(), platform::StateError);
    EXPECT_THROW(buffer.Seek(0), platform::StateError);
    EXPECT_THROW(buffer.Clear(), platform::StateError);
    EXPECT_THROW(buffer.Flush(), platform::StateError);
    // Closing twice is allowed, so cleanup code need not track whether the buffer is still open.
    EXPECT_NO_THROW(buffer.Close());
}

TEST(DataBuffer, Big5RoundTripsMixedChineseAndAscii) {
    for (std::string text : {"歡迎來到台北 Taipei 101!", "a", "測試", "玩家_01：勇者（Lv.99）", "繁體中文，ＡＢＣ"}) {
        DataBuffer writer;
        writer.WriteString(text);
        Bytes bytes = writer.ToBytes();
        std::size_t ascii = 0;
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so this counts exactly the
        // ASCII characters. The first text has 12 of them and 6 Chinese ones: 30 bytes in UTF-8,
        // 24 in Big5. The division by three holds only while the texts avoid two- and four-byte
        // characters.
        for (unsigned char c : text) ascii += c < 0x80;
        std::size_t chinese = (text.size() - ascii) / 3;  // three UTF-8 bytes each
        EXPECT_EQ(bytes.size(), ascii + 2 * chinese) << text;
        DataBuffer reader(bytes);
        // ReadString takes a count of Big5 bytes, not of characters.
        EXPECT_EQ(reader.ReadString(static_cast<std::int32_t>(bytes.size())), text);
    }
}

TEST(DataBuffer, TextOutsideBig5BecomesQuestionMarks) {
    EXPECT_EQ(Written([](DataBuffer& b) { b.WriteString("a😀b"); }), (Bytes{'a', '?', 'b'}));
    // The literal is split because b is a hex digit and would otherwise join the escape. C3 needs
    // a continuation byte and b is none, so C3 alone is replaced and b survives.
    EXPECT_EQ(Written([](DataBuffer& b) { b.WriteString(std::string("a\xC3" "b")); }), (Bytes{'a', '?', 'b'}));
    // Bad UTF-8: one "?" per ill-formed subpart, the host's one rule for bad bytes.
    EXPECT_EQ(Written([](DataBuffer& b) { b.WriteString(std::string("a\xE4\xB8" "b")); }), (Bytes{'a', '?', 'b'}));
    // C0 can never begin a valid sequence, so C0 and AF are replaced separately, while E4 B8 above
    // is one cut-off character and gives a single mark.
    EXPECT_EQ(Written([](DataBuffer& b) { b.WriteString(std::string("a\xC0\xAF" "b")); }),
              (Bytes{'a', '?', '?', 'b'}));
    DataBuffer cut(Bytes{'x', 0xA4});  // the first byte of a two-byte character only
    EXPECT_EQ(cut.ReadString(2), "x?");
}

// U+4E2D is stored as 2D 4E, and no byte-order mark precedes the text.
TEST(DataBuffer, UnicodeEncodingIsUtf16LittleEndian) {
    EXPECT_EQ(DataBuffer::UnicodeEncoding().GetBytes("A中"), (Bytes{0x41, 0x00, 0x2D, 0x4E}));
    EXPECT_EQ(DataBuffer::UnicodeEncoding().GetString(Bytes{0x41, 0x00, 0x2D, 0x4E}), "A中");
}

class FileBackedDataBuffer : public ::testing::Test {
protected:
    // The test's name keeps tests of one run from sharing a file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("quarnel_net_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing a file that was never created is not an error, which the tests that leave none
    // behind rely on.
    void TearDown() override { std::filesystem::remove(file); }

    // Reads through a separate stream, so it sees only what has reached the file; callers flush or
    // close their buffer first.
    Bytes FileBytes() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(FileBackedDataBuffer, WritesIntoTheFileWithoutTruncating) {
    {
        std::ofstream(file, std::ios::binary) << "ABCDEF";
    }
    DataBuffer buffer(file, true);
    // Little-endian 0x3231 puts 31 32 over "AB". Seek(4) then skips "CD", and the two single bytes
    // replace "EF".
    buffer.WriteUInt16(0x3231);
    buffer.Seek(4);
    buffer.WriteByte('9');
    buffer.Seek(6);  // the end: ignored, the next byte goes after the '9'
    buffer.WriteByte('8');
    buffer.Flush();
    EXPECT_EQ(FileBytes(), (Bytes{0x31, 0x32, 0x43, 0x44, 0x39, 0x38}));
    // A buffer writing to a file refuses the calls that an in-memory one answers about its
    // contents.
    EXPECT_THROW(buffer.ToBytes(), platform::StateError);
    EXPECT_THROW(buffer.length(), platform::StateError);
    EXPECT_THROW(buffer.Clear(), platform::StateError);
    buffer.Close();
}

TEST_F(FileBackedDataBuffer, CreatesAMissingFile) {
    DataBuffer buffer(file, true);
    buffer.WriteString("檔案");
    // No Flush comes before this, so Close itself must bring the four Big5 bytes to the file.
    buffer.Close();
    EXPECT_EQ(FileBytes(), (Bytes{0xC0, 0xC9, 0xAE, 0xD7}));
}

// Given a path and false, the buffer answers like a reader with no data, and must not create the
// file either.
TEST_F(FileBackedDataBuffer, ReadModeIsAnEmptyReaderThatLeavesTheFileAlone) {
    DataBuffer buffer(file, false);
    EXPECT_EQ(buffer.length(), 0);
    EXPECT_EQ(buffer.ReadInt32(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileBackedDataBuffer, AFolderThatDoesNotExistIsAnIoError) {
    // The parent folder does not exist and must not be created on the way.
    EXPECT_THROW(DataBuffer(file / "missing" / "x.bin", true), platform::IoError);
}

}  // namespace
}  // namespace quarnel::net
