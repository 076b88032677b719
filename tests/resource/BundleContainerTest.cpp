/*
 * Checks the list of bundles that is stored as JSON text: building entries, saving, loading, and
 * deciding whether an entry differs from a stored one. Entries live in a map under a key, and text
 * made from the map can be parsed back to the same list. Parsing is lenient about absent or extra
 * members but strict about wrong types. The file-based tests work in the fixture's folder, and the
 * others stay in memory.
 */
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "resource/BundleContainer.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

class BundleContainerTest : public testing::ResourceDirTest {};

TEST(BundleInfo, WithoutAssetsListsItsOwnName) {
    // An absent asset list is not the same as a given one: with nullopt the bundle stands for a
    // single asset called like itself, while a list that is passed in is kept as it is.
    const BundleInfo own("ui_main", "Assets/ui", 5, 10, false, std::nullopt, {});
    EXPECT_EQ(own.assets, (std::vector<std::string>{"ui_main"}));
    const BundleInfo given("ui_main", "Assets/ui", 5, 10, false, std::vector<std::string>{"a/icon.png"}, {"base"});
    EXPECT_EQ(given.assets, (std::vector<std::string>{"a/icon.png"}));
}

TEST_F(BundleContainerTest, SavedListHasSortedEntriesWithAllMembersInOrder) {
    BundleContainer list;
    list.version = "12";
    // The checksum is the largest 32-bit unsigned value, which a signed 32-bit member would turn
    // into -1. The entry is also added before "alpha", so the sorted output cannot come from
    // insertion order.
    list.AddAssetsInfo("zeta", BundleInfo("zeta", "p/z", 4294967295, 7, true, std::vector<std::string>{"a/z.png"},
                                          {"alpha"}));
    list.AddAssetsInfo("alpha", BundleInfo("alpha", "p/a", 1, 2, false, std::nullopt, {}));
    // Neither folder exists yet, so saving has to create both, and it appends ".dat" to the name
    // it is given.
    list.Save(dir / "made" / "here", "ResourceList", true);

    // The text is compared byte for byte: two-space indents, members in a fixed order, an empty
    // list on one line and no newline at the end. "alpha" was given no assets, so its own name is
    // written out.
    const std::string expected = R"({
  "version": "12",
  "bundles": {
    "alpha": {
      "name": "alpha",
      "path": "p/a",
      "crc": 1,
      "size": 2,
      "late": false,
      "assets": [
        "alpha"
      ],
      "dependencies": []
    },
    "zeta": {
      "name": "zeta",
      "path": "p/z",
      "crc": 4294967295,
      "size": 7,
      "late": true,
      "assets": [
        "a/z.png"
      ],
      "dependencies": [
        "alpha"
      ]
    }
  }
})";
    EXPECT_EQ(testing::ReadText(dir / "made" / "here" / "ResourceList.dat"), expected);

    const BundleContainer loaded = BundleContainer::Load(dir / "made" / "here" / "ResourceList.dat");
    EXPECT_EQ(loaded.version, "12");
    ASSERT_EQ(loaded.bundles.size(), 2u);
    EXPECT_EQ(loaded.bundles.at("zeta").crc, 4294967295);
    EXPECT_EQ(loaded.bundles.at("zeta").dependencies, (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(loaded.ToText(), expected);
}

TEST_F(BundleContainerTest, RepeatedKeyKeepsTheFirstEntryAndIsLogged) {
    platform::LogCapture log;
    BundleContainer list;
    list.AddAssetsInfo("icon", BundleInfo("first", "a/icon.png", 1, 1, false, std::nullopt, {}));
    // The key decides what counts as a repeat, not the name inside the entry. The second entry is
    // dropped, and its path and the key go to the log.
    list.AddAssetsInfo("icon", BundleInfo("second", "b/icon.png", 2, 2, false, std::nullopt, {}));
    EXPECT_EQ(list.bundles.at("icon").name, "first");
    EXPECT_TRUE(log.Contains("Repeat to add : b/icon.png : icon"));
}

TEST(BundleContainer, ReadingIgnoresUnknownAndDefaultsMissingMembers) {
    const auto list = BundleContainer::Parse(R"({"bundles": {"x": {"name": "x", "crc": 9, "extra": [1]}}, "more": 1})");
    EXPECT_EQ(list.version, "");
    const BundleInfo& x = list.bundles.at("x");
    EXPECT_EQ(x.crc, 9);
    EXPECT_EQ(x.size, 0);
    EXPECT_EQ(x.path, "");
    EXPECT_FALSE(x.late);
    // A parsed entry without assets stays empty. The fallback to the bundle's own name belongs to
    // construction with nullopt and does not apply here.
    EXPECT_TRUE(x.assets.empty());
}

TEST(BundleContainer, MalformedListsAreFormatErrors) {
    // The cases cover empty and cut-off text, a wrong type at each level, and numbers out of
    // range, such as 1e400, which is too large for a double. Each must surface as the same error
    // type, so a caller has one to catch.
    for (const char* text : {"", "{", "[]", R"({"bundles": []})", R"({"version": 3})",
                             R"({"bundles": {"x": {"crc": "nine"}}})", R"({"bundles": {"x": 4}})",
                             "11111e11111222222222222", R"({"bundles": {"x": {"crc": 1e400}}})"}) {
        EXPECT_THROW(BundleContainer::Parse(text), platform::FormatError) << text;
    }
}

TEST_F(BundleContainerTest, MissingOrEmptyStoredListIsNoList) {
    EXPECT_FALSE(BundleContainer::LoadStored(dir / "ResourceList.dat"));
    testing::WriteText(dir / "ResourceList.dat", "");
    EXPECT_FALSE(BundleContainer::LoadStored(dir / "ResourceList.dat"));
    // A list without bundles still counts as a list. LoadStored returns nothing for a missing or
    // empty file, whereas Load throws when the file is missing.
    testing::WriteText(dir / "ResourceList.dat", R"({"version": "1"})");
    ASSERT_TRUE(BundleContainer::LoadStored(dir / "ResourceList.dat"));
    EXPECT_THROW(BundleContainer::Load(dir / "missing.dat"), platform::IoError);
}

TEST(BundleContainer, EntriesCompareByNameThenCrcOnly) {
    BundleContainer stored;
    stored.AddAssetsInfo("a", BundleInfo("a", "p", 100, 1, false, std::nullopt, {}));
    // Path, size, late flag, assets and dependencies all differ here, but the name and the
    // checksum 100 agree, so the entry counts as unchanged. Checksum 101 or an unknown name makes
    // it new or changed.
    EXPECT_FALSE(stored.IsNewOrChanged(BundleInfo("a", "other path", 100, 999, true, std::vector<std::string>{}, {"d"})));
    EXPECT_TRUE(stored.IsNewOrChanged(BundleInfo("a", "p", 101, 1, false, std::nullopt, {})));
    EXPECT_TRUE(stored.IsNewOrChanged(BundleInfo("b", "p", 100, 1, false, std::nullopt, {})));
    stored.Clear();
    EXPECT_TRUE(stored.bundles.empty());
}

}  // namespace
}  // namespace quarnel
