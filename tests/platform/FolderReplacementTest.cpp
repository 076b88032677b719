/*
 * Checks FolderReplacement::WriteThrough on real directories: a callback fills a partial folder
 * beside the target, which takes the target's place once the callback has returned. Expectations
 * inside the callbacks look at the disk during the fill, and those after the call look at the
 * outcome. Listing the parent directory reveals a partial or old folder left behind.
 */
#include "platform/core/Error.h"
#include "platform/core/FolderReplacement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

class FolderReplacementTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path target;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("quarnel-folder-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The target is not created here, so a test starts without an old folder unless it makes
        // one. It sits directly in `dir`, which keeps the listing of `dir` down to what the test
        // and the replacement put there.
        target = dir / "pages";
    }
    void TearDown() override { fs::remove_all(dir); }

    static void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Entries(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(FolderReplacementTest, ANewFolderAppearsWhole) {
    FolderReplacement::WriteThrough(target, [&](const fs::path& partial) {
        EXPECT_NE(partial, target);
        EXPECT_EQ(partial.parent_path(), dir) << "filled beside the target, on the same file system";
        EXPECT_FALSE(fs::exists(target)) << "nothing at the target before the swap";
        WriteText(partial / "a.md", "A");
    });
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"pages"}));
    EXPECT_EQ(ReadText(target / "a.md"), "A");
}

TEST_F(FolderReplacementTest, AnOldFolderIsReplacedWithNothingLeftOfIt) {
    fs::create_directories(target);
    WriteText(target / "gone.md", "old");
    WriteText(target / "kept.md", "old");
    // With the trailing slash the path has an empty filename and its parent_path is "pages"
    // itself, so a partial folder placed by parent_path alone would land inside the target.
    FolderReplacement::WriteThrough(dir / "pages/", [&](const fs::path& partial) {
        EXPECT_EQ(ReadText(target / "kept.md"), "old") << "the old folder stays readable while filling";
        WriteText(partial / "kept.md", "new");
    });
    // The fill never wrote "gone.md", so its absence shows a swap and not a merge into the old
    // folder.
    EXPECT_EQ(Entries(target), (std::set<std::string>{"kept.md"}));
    EXPECT_EQ(ReadText(target / "kept.md"), "new");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"pages"})) << "the old folder is removed, not left beside";
}

TEST_F(FolderReplacementTest, AFailedFillLeavesTheOldFolderAndNoPartialOne) {
    fs::create_directories(target);
    WriteText(target / "kept.md", "old");
    EXPECT_THROW(FolderReplacement::WriteThrough(target,
                                                 [&](const fs::path& partial) {
                                                     // The partial folder already holds a file when the
                                                     // fill throws, so removing it must take its contents
                                                     // too.
                                                     WriteText(partial / "kept.md", "half");
                                                     throw std::runtime_error("disk full");
                                                 }),
                 std::runtime_error);
    EXPECT_EQ(ReadText(target / "kept.md"), "old");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"pages"}));
}

TEST_F(FolderReplacementTest, SomethingOtherThanAFolderAtTheTargetIsRefused) {
    WriteText(dir / "file", "mine");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "link");
    // The link leads to a real folder, so a check that follows links would accept it.
    for (const char* name : {"file", "link"}) {
        // The fill does nothing, so the IoError can only come from WriteThrough itself.
        EXPECT_THROW(FolderReplacement::WriteThrough(dir / name, [](const fs::path&) {}), IoError) << name;
    }
    EXPECT_EQ(ReadText(dir / "file"), "mine");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    // "elsewhere" must survive as well: refusing the link leaves the folder it points to in place.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"elsewhere", "file", "link"})) << "no partial folder left";
}

}  // namespace
}  // namespace quarnel::platform
