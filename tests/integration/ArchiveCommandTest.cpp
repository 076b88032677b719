// quarnel-tool archive list|extract over asset archives as the store keeps
// them and as the file server serves them.
#include "integration/ToolProcess.h"
#include "pack/LZ4ChunkStreamWriter.h"
#include "platform/SineWave.h"
#include "publish/AssetArchiveWriter.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <set>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// Every regular file and link below `root`, relative name -> contents ("->"
// and the target for a link).
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Folders get no entry of their own, so an empty one goes unseen. The iterator does not
    // descend into linked folders by default.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        // Tested first because is_regular_file follows links: a link to a file would otherwise be
        // listed as that file.
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            tree[name] = ReadFile(entry.path());
        }
    }
    return tree;
}

// A ZIP with entries named exactly as given, which the publisher would refuse.
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument leaves the bytes with the caller. libzip reads them only in zip_close,
        // so `entries` has to stay alive until then, and the loop must bind by reference.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // The file is written at this point, so an unwritable path or a bad source shows up here and
    // not earlier.
    ASSERT_EQ(zip_close(archive), 0);
}

class ArchiveCommandTest : public ::testing::Test {
protected:
    // Declared before `stored`, whose initializer uses its path.
    TempFolder temp;
    fs::path stored = temp.path / "ui.bndl";
    // The contents are kept as members, so tests can compare sizes and extracted bytes with what
    // went in.
    const std::string wav = AsText(platform::testing::SineWav(0.01));
    const std::string prefab = R"({"name": "hero"})";

    void SetUp() override {
        WriteFile(temp.path / "source/sfx/click.wav", wav);
        WriteFile(temp.path / "source/prefabs/hero.prefab.json", prefab);
        WriteFile(temp.path / "source/tables/items.txt", "1,sword");
        const pack::Bytes zip = publish::AssetArchiveWriter::Write(
            {{"prefabs/hero.prefab.json", temp.path / "source/prefabs/hero.prefab.json"},
             {"sfx/click.wav", temp.path / "source/sfx/click.wav"},
             {"tables/items.txt", temp.path / "source/tables/items.txt"}});
        WriteFile(stored, AsText(zip));
        // The same ZIP inside the chunked LZ4 stream, so both files hold identical entries and
        // must give identical listings.
        WriteFile(temp.path / "served.bndl", AsText(pack::LZ4ChunkStreamWriter::Encode(zip)));
    }
};

TEST_F(ArchiveCommandTest, ListShowsEachEntrysPathKindAndSizeInStoredAndServedForm) {
    // One line per entry with path, kind and size in bytes, separated by tabs; "1,sword" gives the
    // 7. The size is that of the contents, not of the compressed data.
    const std::string expected = "prefabs/hero.prefab.json\tobject template\t" + std::to_string(prefab.size()) +
                                 "\nsfx/click.wav\taudio clip\t" + std::to_string(wav.size()) +
                                 "\ntables/items.txt\ttext\t7\n";
    for (const fs::path& archive : {stored, temp.path / "served.bndl"}) {
        std::string output;
        ASSERT_EQ(ToolWithErrors({"archive", "list", archive.string()}, &output), 0) << output;
        EXPECT_EQ(output, expected) << archive;
    }
    std::string output;
    WriteFile(temp.path / "junk.bndl", "neither a ZIP nor a stream");
    EXPECT_EQ(ToolWithErrors({"archive", "list", (temp.path / "junk.bndl").string()}, &output), 1);
    EXPECT_NE(output.find("junk.bndl is not an asset archive"), std::string::npos) << output;
    // One newline in all, so the failure is a single message without a trace or usage text after
    // it.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "one line: " << output;
}

TEST_F(ArchiveCommandTest, ExtractWritesEveryEntryUnderItsPathAndReplacesALinkInsteadOfFollowingIt) {
    const fs::path out = temp.path / "out";
    WriteFile(temp.path / "elsewhere/victim", "not from the archive");
    fs::create_directories(out / "tables");
    // Puts a link where an entry is to be written. Opening that path for writing would overwrite
    // the file it points to.
    fs::create_symlink(temp.path / "elsewhere/victim", out / "tables/items.txt");
    std::string output;
    ASSERT_EQ(ToolWithErrors({"archive", "extract", stored.string(), out.string()}, &output), 0) << output;
    EXPECT_EQ(output, out.string() + ": 3 entries\n");
    // Tree shows a link as "-> " and its target, so this also proves that "tables/items.txt" is
    // now a regular file. A leftover temporary file would appear as an extra entry.
    EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"prefabs/hero.prefab.json", prefab},
                                                              {"sfx/click.wav", wav},
                                                              {"tables/items.txt", "1,sword"}}))
        << "whole files only, no temporary name left";
    // The link was replaced, and the file behind it kept its contents.
    EXPECT_EQ(ReadFile(temp.path / "elsewhere/victim"), "not from the archive");
}

TEST_F(ArchiveCommandTest, ExtractNeverWritesThroughALinkedFolder) {
    const fs::path out = temp.path / "out";
    fs::create_directories(out);
    fs::create_directories(temp.path / "elsewhere");
    // Here the link is the folder of "sfx/click.wav", so writing that entry would land in
    // "elsewhere". A linked folder is refused and not replaced, unlike a link in place of a file.
    fs::create_directory_symlink(temp.path / "elsewhere", out / "sfx");
    std::string output;
    EXPECT_EQ(ToolWithErrors({"archive", "extract", stored.string(), out.string()}, &output), 1);
    EXPECT_NE(output.find("is a link"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(temp.path / "elsewhere"));
}

TEST_F(ArchiveCommandTest, ExtractRefusesAnArchiveWithANameLeavingTheFolderBeforeWritingAnything) {
    // A plain climb, an absolute path, and a name that starts inside the folder but resolves to
    // "../escaped.txt".
    for (const std::string hostile : {"../escaped.txt", "/tmp/absolute.txt", "a/../../escaped.txt"}) {
        const fs::path archive = temp.path / "hostile.bndl";
        // The harmless entry comes first. If names were checked one at a time while writing,
        // "fine.txt" would already exist when the second is refused.
        WriteZip(archive, {{"fine.txt", "fine"}, {hostile, "escaped"}});
        // One level deeper than the temporary folder, so a name that climbs out would still land
        // where the test can look for it.
        const fs::path out = temp.path / "nested/out";
        std::string output;
        EXPECT_EQ(ToolWithErrors({"archive", "extract", archive.string(), out.string()}, &output), 1) << hostile;
        EXPECT_NE(output.find("would leave"), std::string::npos) << output;
        // Not even the output folder is created, so every name is checked before the first change
        // on disk.
        EXPECT_FALSE(fs::exists(out)) << hostile;
        EXPECT_FALSE(fs::exists(temp.path / "nested/escaped.txt")) << hostile;
        EXPECT_FALSE(fs::exists(temp.path / "escaped.txt")) << hostile;
    }
}

TEST_F(ArchiveCommandTest, HelpNamesBothSubcommands) {
    std::string output;
    // Asking for help counts as success, with exit code 0, unlike the refusals above.
    ASSERT_EQ(ToolWithErrors({"archive", "--help"}, &output), 0);
    EXPECT_NE(output.find("list"), std::string::npos) << output;
    EXPECT_NE(output.find("extract"), std::string::npos) << output;
    ASSERT_EQ(ToolWithErrors({"--help"}, &output), 0);
    EXPECT_NE(output.find("archive"), std::string::npos) << output;
}

}  // namespace
}  // namespace quarnel::integration
