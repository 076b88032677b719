/*
 * Checks how RMSData::GetSubString cuts a string at the last occurrence of a separator, first
 * through a table of cases, then by chaining two cuts.
 */
#include "resource/RMSData.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

// Kind 1 keeps what follows the separator, -1 what precedes it.
struct Case {
    const char* path;
    const char* chkstr;
    int kind;
    const char* expected;
};

class GetSubString : public ::testing::TestWithParam<Case> {};

TEST_P(GetSubString, CutsAtTheLastOccurrence) {
    const Case& c = GetParam();
    EXPECT_EQ(RMSData::GetSubString(c.path, c.chkstr, c.kind), c.expected);
}

// Without a separator kind 1 returns the whole string and -1 an empty one. A leading slash counts
// as none: "/main" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetSubString,
    ::testing::Values(Case{"a/b/icon.png", "/", 1, "icon.png"}, Case{"icon.png", ".", -1, "icon"},
                      Case{"a.b.c", ".", -1, "a.b"}, Case{"main", ".", -1, ""},  // no extension: empty key
                      Case{"main", "/", 1, "main"}, Case{"/main", "/", 1, "/main"}, Case{".hidden", ".", -1, ""},
                      Case{"a/", "/", 1, ""}, Case{"a/b", "/", 5, ""}));

TEST(GetSubString, AssetPathWithoutExtensionGivesTheEmptyKey) {
    const std::string file = RMSData::GetSubString("ui/atlas/main", "/", 1);
    EXPECT_EQ(file, "main");
    EXPECT_EQ(RMSData::GetSubString(file, ".", -1), "");
}

}  // namespace
}  // namespace quarnel
