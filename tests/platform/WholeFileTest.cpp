/*
 * Checks the whole-file readers on real files in a scratch folder: exact bytes, files whose
 * reported size is wrong, and failures. The throwing readers report an IoError that names the path
 * and the cause, while the IfPresent variant turns a missing path into an empty optional.
 */
#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quarnel-wholefile-" + std::to_string(::getpid()));

    void SetUp() override {
        // Clears what a crashed run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    // Gives the IoError text, or "no error" when the read succeeds; any other exception type
    // escapes and fails the test.
    static std::string ErrorOf(const fs::path& file) {
        try {
            ReadFileBytes(file);
        } catch (const IoError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(WholeFileTest, ReadsEveryByte) {
    // The length is passed because the literal contains a zero byte; without it the string would
    // stop after "a".
    const std::string binary("a\0b\xff\r\n", 6);
    EXPECT_EQ(ReadFileText(Write("binary.dat", binary)), binary);
    EXPECT_EQ(ReadFileBytes(dir / "binary.dat"), std::vector<std::uint8_t>(binary.begin(), binary.end()));
    const std::string large(300000, 'x');
    EXPECT_EQ(ReadFileText(Write("large.dat", large)), large);
    EXPECT_TRUE(ReadFileBytes(Write("empty.dat", "")).empty());
}

// Kernel files report a size of 0 and still have content.
TEST_F(WholeFileTest, ReadsAFileLongerThanItsReportedSize) {
    EXPECT_EQ(fs::file_size("/proc/self/status"), 0u);
    EXPECT_NE(ReadFileText("/proc/self/status").find("Name:"), std::string::npos);
}

TEST_F(WholeFileTest, FailuresNameTheFileAndTheCause) {
    const fs::path missing = dir / "missing.dat";
    EXPECT_EQ(ErrorOf(missing), "cannot read " + missing.string() + ": No such file or directory");
    EXPECT_EQ(ErrorOf(dir), "cannot read " + dir.string() + ": not a regular file");
    const fs::path pipe = dir / "pipe";
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type has to
    // be checked without such an open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf(pipe), "cannot read " + pipe.string() + ": not a regular file") << "never waits for a writer";
    EXPECT_THROW(ReadFileText(missing), IoError);
}

TEST_F(WholeFileTest, IfPresentIsNoneOnlyForAMissingFileOrFolder) {
    EXPECT_EQ(ReadFileBytesIfPresent(Write("here.dat", "abc")), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(ReadFileBytesIfPresent(dir / "missing.dat"), std::nullopt);
    EXPECT_EQ(ReadFileBytesIfPresent(dir / "no-folder" / "missing.dat"), std::nullopt);
    EXPECT_EQ(ReadFileBytesIfPresent(dir / "here.dat" / "below.dat"), std::nullopt) << "a file where a folder would be";
    // The folder exists, so this is a failure to read and not an absence.
    EXPECT_THROW(ReadFileBytesIfPresent(dir), IoError);
}

}  // namespace
}  // namespace quarnel::platform
