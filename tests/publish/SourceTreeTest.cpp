/*
 * Writes small source folders to disk, runs SourceTree::Scan over them and checks either the
 * grouped, sorted result or the SourceError that refuses them. Cases that need files build them in
 * a TempFolder of their own, so nothing written for one case can affect the next. Only the scan
 * runs here: no tree is published, and the paths it returns are compared in the form in which the
 * published lists carry them.
 */
#include "platform/core/PrintableText.h"
#include "publish/ListPath.h"
#include "publish/SourceError.h"
#include "publish/SourceTree.h"
#include "publish/TreePublisher.h"

#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

namespace quarnel::publish {
namespace {

using namespace testing;

TEST(SourceTreeTest, GroupsAreSortedAndNamedAsTheListsCarryThem) {
    TempFolder temp;
    WriteSource(temp.path, SampleSource());
    // A file at the source root belongs to no group. The exact lists and counts below show that it
    // is left out without an error.
    WriteFile(temp.path / "README.txt", "not published");
    const SourceTree tree = SourceTree::Scan(temp.path);

    std::vector<std::string> scripts;
    for (const SourceFile& script : tree.scripts) scripts.push_back(script.path);
    // The source folder "lua" appears as "Lua" in the list paths: lua/Logic/Game.lua becomes
    // Lua/Logic/Game.lua.
    EXPECT_EQ(scripts, (std::vector<std::string>{"Lua/Common/Text.lua", "Lua/Logic/Game.lua", "Lua/Logic/Network.lua"}));

    ASSERT_EQ(tree.dataLists.size(), 2u);
    EXPECT_EQ(tree.dataLists[0].name, "Data");
    std::vector<std::string> data;
    for (const SourceFile& file : tree.dataLists[0].files) data.push_back(file.path);
    // Data paths drop the leading "data/" but keep the list folder, so data/Data/sub/skill.txt
    // becomes Data/sub/skill.txt.
    EXPECT_EQ(data, (std::vector<std::string>{"Data/empty.bin", "Data/item.txt", "Data/sub/skill.txt"}));
    ASSERT_EQ(tree.imageLists.size(), 2u);
    EXPECT_EQ(tree.imageLists[0].name, "ETCJmg");
    EXPECT_EQ(tree.imageLists[1].files.at(0).path, "Jma/JMA_00001.jmxa");

    ASSERT_EQ(tree.archives.size(), 2u);
    EXPECT_EQ(tree.archives[0].name, "sound");
    EXPECT_EQ(tree.archives[1].files.at(0).path, "atlas/main.atlas.json") << "archive paths are relative to the archive";
    ASSERT_EQ(tree.packages.size(), 2u);
    EXPECT_EQ(tree.packages[0].name, "Base");
    ASSERT_EQ(tree.packages[0].archives.size(), 2u);
    EXPECT_EQ(tree.packages[0].archives[1].files.at(0).path, "a/face.txt");
}

TEST(SourceTreeTest, RefusesNamesTheClientCannotUseWithOneLine) {
    // The file is relative to the source root, and the reason need only occur somewhere in the
    // message. The UTF-8 cases include the escaped path in the reason, which also fixes where the
    // path is cut: a bad folder name is reported as the folder, without the file below it.
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {"lua/a|b.lua", "\"|\" separates list fields"},
        {"lua/a\nb.lua", "line break"},
        {"lua/a\rb.lua", "line break"},
        {"lua/a\tb.lua", "control characters"},
        {"data/Data/a b.txt", "white space"},
        {"data/Data/a?.txt", "server address"},
        {"data/Data/a#.txt", "server address"},
        {"data/Data/100%.txt", "server address"},
        {"data/Data/a\\b.txt", "\"\\\""},
        {"data/Da|ta/a.txt", "\"|\""},
        {"data/loose.txt", "belong in a data-pack list folder"},
        {"images/loose.jmg", "belong in an image-pack list folder"},
        {"archives/loose.bin", "belong in an asset archive folder"},
        {"packages/loose.bin", "belong in a package folder"},
        {"packages/Base/loose.bin", "belong in an asset archive folder"},
        {"archives/ResourceList/x.txt", "reserved for the resource list"},
        {"archives/a..b/x.txt", "without \"..\""},
        {"lua/bad\xFFname.lua", "lua/bad\\xFFname.lua: the name is not UTF-8"},
        {"lua/Logic/caf\xE9.lua", "lua/Logic/caf\\xE9.lua: the name is not UTF-8"},
        {"data/Data/\xC0\xAF.txt", "data/Data/\\xC0\\xAF.txt: the name is not UTF-8"},
        {"data/\xED\xA0\x80/a.txt", "data/\\xED\\xA0\\x80: the name is not UTF-8"},
        {"images/ETC/a\xF4\x90\x80\x80.jmg", "images/ETC/a\\xF4\\x90\\x80\\x80.jmg: the name is not UTF-8"},
        {"archives/ui/bad\xFEname.txt", "archives/ui/bad\\xFEname.txt: the name is not UTF-8"},
        {"archives/ui\xFF/a.txt", "archives/ui\\xFF: the name is not UTF-8"},
        {"packages/Base\x80/ui/a.txt", "packages/Base\\x80: the name is not UTF-8"},
        {"packages/Base/ui/\xE2\x82.txt", "packages/Base/ui/\\xE2\\x82.txt: the name is not UTF-8"},
    };
    // The malformed names cover different UTF-8 errors: stray bytes, an overlong form (C0 AF), a
    // surrogate (ED A0 80), a value above U+10FFFF (F4 90 80 80) and a sequence cut short (E2 82).
    for (const Case& c : cases) {
        TempFolder temp;
        // This is the only file in the tree, so a refusal can come only from its name or its
        // place.
        WriteFile(temp.path / c.file, "x");
        try {
            SourceTree::Scan(temp.path);
            ADD_FAILURE() << "accepted " << platform::EscapeUnprintable(c.file);
        } catch (const SourceError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // Some names contain a line break themselves, so the message must not repeat them raw.
            EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << "one line: " << message;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(message.rfind("publish: refused ", 0), 0u) << message;
        }
    }
}

TEST(SourceTreeTest, RefusesArchiveLayoutsThatCannotBePublished) {
    {
        TempFolder temp;
        // Archives of packages share one set of names with the standalone ones, because both are
        // served as name.bndl from the same folder.
        WriteFile(temp.path / "archives/dup/x.txt", "x");
        WriteFile(temp.path / "packages/Base/dup/y.txt", "y");
        EXPECT_THROW(SourceTree::Scan(temp.path), SourceError) << "an archive name used twice";
    }
    {
        TempFolder temp;
        fs::create_directories(temp.path / "archives/empty");
        EXPECT_THROW(SourceTree::Scan(temp.path), SourceError) << "an empty archive";
    }
    {
        TempFolder temp;
        WriteFile(temp.path / "outside/a.lua", "x");
        fs::create_directories(temp.path / "lua");
        // Recursive directory iteration does not follow folder links by default, so a.lua would go
        // missing from the lists unless the link itself is refused.
        fs::create_directory_symlink(temp.path / "outside", temp.path / "lua/linked");
        EXPECT_THROW(SourceTree::Scan(temp.path), SourceError) << "a linked folder would be skipped silently";
    }
    EXPECT_THROW(SourceTree::Scan("/nonexistent/quarnel-source"), SourceError);
}

}  // namespace
}  // namespace quarnel::publish
