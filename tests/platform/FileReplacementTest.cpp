/*
 * Runs FileReplacement against real files under the system's temporary directory and checks what
 * stands in the target's folder before, during and after a replacement. The fixture gives each
 * test its own directory with the target one level down, so a listing of that inner folder shows
 * the target and whatever a replacement put beside it. Write and WriteThrough finish within one
 * call, while a FileReplacement object is constructed, filled through its partial() path, and then
 * either committed or left to its destructor.
 */
#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path target;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running at once out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("quarnel-replace-" + std::to_string(::getpid()) + "-" + info->name());
        // A killed run skips TearDown, and its process id can come round again, so leftovers are
        // cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        // Only the parent folder exists at this point; a test that needs an old target creates it.
        // Helper files such as "victim" go into `dir` itself, where Names() does not see them.
        target = dir / "folder" / "out";
    }
    void TearDown() override { fs::remove_all(dir); }

    static void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make the end-of-stream iterator. A missing file also reads as "", so an
        // empty result does not prove that the file exists.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& path, const std::string& text) {
        FileReplacement::Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(target.parent_path())) names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(FileReplacementTest, WritesANewFileAndReplacesAnOldOneWhole) {
    Write(target, "first");
    EXPECT_EQ(ReadText(target), "first");
    Write(target, "second, longer");
    EXPECT_EQ(ReadText(target), "second, longer");
    Write(target, "");
    // file_size throws when the file is missing, which ReadText would hide by returning "".
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Names(), std::set<std::string>{"out"});

    // The mode is what any new file gets (the umask applies), not a private one.
    WriteText(dir / "plain", "x");
    EXPECT_EQ(fs::status(target).permissions(), fs::status(dir / "plain").permissions());
}

// The temporary name is new: files and links already beside the target,
// under the names a fixed scheme would pick, are never written through.
TEST_F(FileReplacementTest, ThePartialFileIsANewFileBesideTheTarget) {
    WriteText(dir / "victim", "outside the output");
    WriteText(target.string() + ".part", "an input that looks like a temporary file");
    fs::create_symlink(dir / "victim", target.string() + ".tmp");
    // Taken before the replacement exists, so it holds just "out.part" and "out.tmp".
    const std::set<std::string> before = Names();

    FileReplacement replacement(target);
    const fs::path partial = replacement.partial();
    EXPECT_EQ(partial.parent_path(), target.parent_path());
    EXPECT_FALSE(before.contains(partial.filename().string()));
    // symlink_status does not follow links, so a link to a regular file would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(partial)));
    EXPECT_EQ(fs::file_size(partial), 0u);
    WriteText(partial, "new content");
    replacement.Commit();

    EXPECT_EQ(ReadText(target), "new content");
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(ReadText(target.string() + ".part"), "an input that looks like a temporary file");
    EXPECT_EQ(ReadText(dir / "victim"), "outside the output");
    // Two names before, three after: the target is the one addition.
    EXPECT_EQ(Names().size(), before.size() + 1);
}

TEST_F(FileReplacementTest, ALinkAtTheTargetIsReplacedNotFollowed) {
    WriteText(dir / "victim", "outside the output");
    fs::create_symlink(dir / "victim", target);
    Write(target, "written");
    // ReadText follows links, so the content check below would pass even if the text had gone
    // through the link; this check and the one on "victim" tell the two cases apart.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadText(target), "written");
    EXPECT_EQ(ReadText(dir / "victim"), "outside the output");
}

TEST_F(FileReplacementTest, AFailureLeavesTheTargetAsItWasAndNoTemporaryFile) {
    WriteText(target, "old");
    fs::path seen;
    EXPECT_THROW(FileReplacement::WriteThrough(target,
                                               [&](const fs::path& partial) {
                                                   seen = partial;
                                                   WriteText(partial, "half");
                                                   throw std::out_of_range("fill failed");
                                               }),
                 std::out_of_range)
        << "the fill's own error passes on";
    // An empty path does not exist either, so without this the next check would pass even if the
    // fill had never run.
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(fs::exists(seen));

    {
        // The scope ends without Commit, so the destructor has to remove the partial file.
        FileReplacement abandoned(target);
        seen = abandoned.partial();
        WriteText(seen, "never committed");
    }
    EXPECT_FALSE(fs::exists(seen));
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_F(FileReplacementTest, ErrorsNameTheTargetAndTheirCause) {
    const fs::path missing = dir / "no-such-folder" / "out";
    try {
        Write(missing, "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const IoError& error) {
        // rfind with position 0 matches only at the start, making this a prefix test; the system's
        // wording of the cause after the colon is left open.
        EXPECT_EQ(std::string(error.what()).rfind("cannot create " + missing.string() + ": ", 0), 0u) << error.what();
    }

    // A file cannot be renamed over a folder, so this write fails at the replacing step and not at
    // creation.
    fs::create_directories(target / "inside");
    try {
        Write(target, "x");
        ADD_FAILURE() << "replaced a folder";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("cannot replace " + target.string() + ": ", 0), 0u) << error.what();
    }
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_F(FileReplacementTest, ReplacementsOfOneTargetAtOnceDoNotShareATemporaryFile) {
    FileReplacement first(target);
    FileReplacement second(target);
    EXPECT_NE(first.partial(), second.partial());
    WriteText(first.partial(), "first");
    WriteText(second.partial(), "second");
    first.Commit();
    // The second partial file is still beside the target here, so the folder listing waits until
    // both are committed. The later commit wins.
    EXPECT_EQ(ReadText(target), "first");
    second.Commit();
    EXPECT_EQ(ReadText(target), "second");
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

}  // namespace
}  // namespace quarnel::platform
