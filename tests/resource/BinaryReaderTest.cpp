/*
 * Checks the reader that takes fixed-width little-endian values and raw byte runs from a byte
 * source, in memory or in a file. Each read moves one shared position forward, so the order of the
 * calls has to follow the layout of the bytes. A value that does not fit in what remains is an
 * error and leaves the position alone, while a byte run is simply cut short. After closing, reads
 * fail.
 */
#include "resource/BinaryReader.h"
#include "pack/EndOfStreamError.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quarnel {
namespace {

using pack::Bytes;

std::unique_ptr<pack::ByteSource> Over(const Bytes& bytes) { return std::make_unique<pack::MemoryByteSource>(bytes); }

// Every width in order; the bytes are written out by hand, least significant first.
TEST(BinaryReader, ReadsLittleEndianValuesInOrder) {
    const Bytes bytes = {
        0x01,                                            // true
        0x00,                                            // false
        0xFF,                                            // byte 255
        0xFF,                                            // sbyte -1
        0x34, 0x12,                                      // int16 0x1234
        0xFE, 0xFF,                                      // uint16 65534
        0x78, 0x56, 0x34, 0x12,                          // int32 0x12345678
        0xFF, 0xFF, 0xFF, 0xFF,                          // uint32 4294967295
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64 -2
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,  // uint64 2^63 + 1
        0x00, 0x00, 0x80, 0x3F,                          // single 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // double -2.5
        0xAA, 0xBB, 0xCC,
    };
    BinaryReader reader(Over(bytes));
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    // The same byte 0xFF is read twice in a row, as 255 unsigned and as -1 signed, which shows
    // that the sign comes from the method called.
    EXPECT_EQ(reader.ReadByte(), 255);
    EXPECT_EQ(reader.ReadSByte(), -1);
    EXPECT_EQ(reader.ReadInt16(), 0x1234);
    EXPECT_EQ(reader.ReadUInt16(), 65534);
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_EQ(reader.ReadUInt32(), 4294967295u);
    EXPECT_EQ(reader.ReadInt64(), -2);
    EXPECT_EQ(reader.ReadUInt64(), 0x8000000000000001ull);
    EXPECT_EQ(reader.ReadSingle(), 1.0f);
    EXPECT_EQ(reader.ReadDouble(), -2.5);
    // The values above take 44 of the 47 bytes, so the three trailing ones are left.
    EXPECT_EQ(reader.remaining(), 3u);
    EXPECT_EQ(reader.ReadBytes(10), (Bytes{0xAA, 0xBB, 0xCC})) << "fewer bytes when the source ends first";
    EXPECT_TRUE(reader.ReadBytes(1).empty());
}

TEST(BinaryReader, AValueCutOffByTheEndOrAReadAfterCloseFails) {
    const Bytes three = {1, 2, 3};
    BinaryReader reader(Over(three));
    // Four bytes are asked for and three exist. The failed read must consume nothing, because the
    // 16-bit read below still gets the first two bytes, 1 and 2, as 0x0201.
    EXPECT_THROW(reader.ReadInt32(), pack::EndOfStreamError);
    EXPECT_THROW(reader.ReadBytes(-1), platform::ArgumentError);
    EXPECT_EQ(reader.ReadUInt16(), 0x0201);
    reader.Close();
    // Closing twice is allowed. Afterwards the remaining count is 0 although the third byte was
    // never read, and a read reports the closed state rather than the end of the stream.
    reader.Close();
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_THROW(reader.ReadByte(), platform::StateError);
}

TEST(BinaryReader, ReadsAFileThroughItsSource) {
    // The process id keeps test runs that share the temporary folder from using the same file.
    const auto file = std::filesystem::temp_directory_path() / ("quarnel-binary-reader-" + std::to_string(::getpid()));
    // The length 8 is given because the text holds zero bytes, at which a plain C string would
    // end. The unnamed stream closes at the end of the statement, so the content is on file before
    // the reader opens it.
    std::ofstream(file, std::ios::binary) << std::string("\x10\x00\x00\x00tail", 8);
    BinaryReader reader(std::make_unique<pack::FileByteSource>(file));
    EXPECT_EQ(reader.ReadInt32(), 16);
    EXPECT_EQ(reader.ReadBytes(4), (Bytes{'t', 'a', 'i', 'l'}));
    reader.Close();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace quarnel
