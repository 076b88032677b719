/*
 * Runs the RMSGlobal helpers on real files in a folder made for each fixture test, and on plain
 * strings and streams. Compression is checked twice, by zlib's own uncompress and by
 * DecompressFile, so a matching mistake in both directions cannot pass. Failures are read from a
 * LogCapture, which has to exist before the call it observes.
 */
#include "platform/core/Log.h"
#include "resource/RMSGlobal.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <sstream>

namespace quarnel {
namespace {

using testing::ReadText;
using testing::WriteText;

class RMSGlobalTest : public testing::ResourceDirTest {};

// The fixed seed makes every run use the same bytes. About one draw in four adds a random byte and
// the others a 15-character phrase, so the text compresses well without being trivial; resize cuts
// the last piece to the exact size.
std::string Sample(std::size_t size) {
    std::mt19937 random(3);
    std::string text;
    while (text.size() < size) text += (random() % 4 == 0) ? std::string(1, char(random())) : "level map tile ";
    text.resize(size);
    return text;
}

TEST_F(RMSGlobalTest, ZlibFileCopyRoundTripsAndIsRfc1950) {
    const std::string original = Sample(200000);
    WriteText(dir / "in", original);
    RMSGlobal::CompressFile(dir / "in", dir / "packed");
    const std::string packed = ReadText(dir / "packed");
    ASSERT_GT(packed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // zlib header
    EXPECT_LT(packed.size(), original.size());

    // uncompress writes into memory the caller provides, so the buffer takes the known original
    // size first. The call then sets length to the bytes written.
    std::string inflated(original.size(), '\0');
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    EXPECT_EQ(inflated, original);

    RMSGlobal::DecompressFile(dir / "packed", dir / "out");
    EXPECT_EQ(ReadText(dir / "out"), original);
}

TEST_F(RMSGlobalTest, EmptyFileRoundTrips) {
    WriteText(dir / "in", "");
    RMSGlobal::CompressFile(dir / "in", dir / "packed");
    RMSGlobal::DecompressFile(dir / "packed", dir / "out");
    // Existence is checked on its own because ReadText also returns an empty string for a file
    // that is not there.
    EXPECT_TRUE(std::filesystem::exists(dir / "out"));
    EXPECT_EQ(ReadText(dir / "out"), "");
}

TEST_F(RMSGlobalTest, DecompressingWhatIsNotZlibLogsAndLeavesTheOutput) {
    WriteText(dir / "text", "plain text, not zlib data");
    platform::LogCapture log;
    RMSGlobal::DecompressFile(dir / "text", dir / "out");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Data is not zlib data"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out"));

    // Cut zlib data: the part decoded so far stays.
    WriteText(dir / "in", Sample(100000));
    RMSGlobal::CompressFile(dir / "in", dir / "packed");
    std::string packed = ReadText(dir / "packed");
    WriteText(dir / "cut", packed.substr(0, packed.size() / 2));
    // Clearing drops the message of the first call, so the next match can only come from the cut
    // file.
    log.Clear();
    RMSGlobal::DecompressFile(dir / "cut", dir / "partial");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "zlib data ends early"));
    EXPECT_LT(std::filesystem::file_size(dir / "partial"), 100000u);
}

TEST_F(RMSGlobalTest, MissingInputIsLogged) {
    platform::LogCapture log;
    RMSGlobal::CompressFile(dir / "missing", dir / "out");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Cannot open"));
}

TEST(RMSGlobal, CopyStreamCopiesEverything) {
    const std::string text = Sample(5000);
    std::istringstream in(text);
    std::ostringstream out;
    RMSGlobal::CopyStream(in, out);
    EXPECT_EQ(out.str(), text);
}

// The width is a minimum: 1234 keeps its four digits at width 2, and 0 still gives one digit at
// width 0.
TEST(RMSGlobal, PadLeftZeroPadsButNeverCuts) {
    EXPECT_EQ(RMSGlobal::PadLeftZero(7, 3), "007");
    EXPECT_EQ(RMSGlobal::PadLeftZero(1234, 2), "1234");
    EXPECT_EQ(RMSGlobal::PadLeftZero(0, 0), "0");
    EXPECT_EQ(RMSGlobal::PadLeftZero(42, 5), "00042");
}

// c.json fails the pattern, and sub/d.txt matches it but lies one level down, so both must stay.
TEST_F(RMSGlobalTest, FileExtensionReNameTouchesOnlyMatchingFilesOfTheFolder) {
    WriteText(dir / "a.txt", "a");
    WriteText(dir / "b.txt", "b");
    WriteText(dir / "c.json", "c");
    std::filesystem::create_directories(dir / "sub");
    WriteText(dir / "sub" / "d.txt", "d");
    RMSGlobal::FileExtensionReName(dir, "*.txt", ".bytes");
    EXPECT_EQ(ReadText(dir / "a.bytes"), "a");
    EXPECT_EQ(ReadText(dir / "b.bytes"), "b");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "c.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "d.txt"));
}

}  // namespace
}  // namespace quarnel
