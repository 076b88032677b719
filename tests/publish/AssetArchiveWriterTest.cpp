/*
 * Checks archives by reading them back as ZIP files and by looking at raw header bytes. Each test
 * lists sources as pairs of archive path and disk path, and the writer returns the archive in
 * memory. Covered are order and contents, output that stays the same when file times and time zone
 * change, and a source that cannot be opened.
 */
#include "publish/AssetArchiveWriter.h"

#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

namespace quarnel::publish {
namespace {

using namespace testing;

std::uint16_t Le16(const pack::Bytes& bytes, std::size_t at) {
    // The low byte comes first: "PK", bytes 50 4B, reads as 0x4B50.
    return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

TEST(AssetArchiveWriterTest, WritesTheFilesUnderTheirPathsInOrder) {
    TempFolder temp;
    WriteFile(temp.path / "a.txt", "alpha");
    WriteFile(temp.path / "big.bin", SemiRandomBytes(70000, 1));
    WriteFile(temp.path / "empty", "");
    const std::vector<SourceFile> files{{"atlas/a.txt", temp.path / "a.txt"},
                                        {"big.bin", temp.path / "big.bin"},
                                        {"z/empty", temp.path / "empty"}};
    const auto entries = ReadZip(AssetArchiveWriter::Write(files));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"atlas/a.txt", "alpha"}));
    EXPECT_EQ(entries[1].first, "big.bin");
    EXPECT_EQ(entries[1].second, SemiRandomBytes(70000, 1));
    EXPECT_EQ(entries[2], (std::pair<std::string, std::string>{"z/empty", ""}));
}

TEST(AssetArchiveWriterTest, BytesDependOnlyOnPathsAndContents) {
    TempFolder temp;
    WriteFile(temp.path / "a.txt", "alpha");
    const std::vector<SourceFile> files{{"a.txt", temp.path / "a.txt"}};
    const pack::Bytes first = AssetArchiveWriter::Write(files);
    // The file time moves back 50 hours and the time zone changes between the two writes, so a
    // stamp taken from the file's local time would make the archives differ.
    fs::last_write_time(temp.path / "a.txt", fs::last_write_time(temp.path / "a.txt") - std::chrono::hours(50));
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    const pack::Bytes second = AssetArchiveWriter::Write(files);
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(first, second);

    // Local file header: DOS time at offset 10, date at 12.
    ASSERT_GE(first.size(), 30u);
    EXPECT_EQ(Le16(first, 0), 0x4B50);
    EXPECT_EQ(Le16(first, 10), AssetArchiveWriter::kDosTime);
    EXPECT_EQ(Le16(first, 12), AssetArchiveWriter::kDosDate);
    // No extra field that could carry another time stamp.
    EXPECT_EQ(Le16(first, 28), 0);
}

TEST(AssetArchiveWriterTest, AnUnreadableFileIsAnIoError) {
    const std::vector<SourceFile> files{{"a.txt", "/nonexistent/quarnel-a.txt"}};
    EXPECT_THROW(AssetArchiveWriter::Write(files), platform::IoError);
}

}  // namespace
}  // namespace quarnel::publish
