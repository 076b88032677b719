/*
 * Feeds literal list lines to Parse and whole texts to SplitLines. A line splits at "|" into path,
 * checksum, size and packed size, and fields after the path may be missing. A bad size still gives
 * a record, while an unusable path or a non-text character gives an empty result.
 */
#include "resource/TextListRecord.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(TextListRecord, ReadsTheFieldsAListHas) {
    const auto image = TextListRecord::Parse("jmp/a.jmp|0123456789ABCDEF0123456789ABCDEF| 2048 |512\r");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->path, "jmp/a.jmp");
    EXPECT_EQ(image->md5, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(image->size, 2048);
    EXPECT_EQ(image->packedSize, 512);

    const auto script = TextListRecord::Parse(" Logic/Game.lua |D41D8CD98F00B204E9800998ECF8427E\r");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->path, " Logic/Game.lua ");
    EXPECT_EQ(script->localPath, "Logic/Game.lua");
    EXPECT_TRUE(script->Matches("D41D8CD98F00B204E9800998ECF8427E"));  // despite the carriage return
    EXPECT_EQ(script->size, 0);
}

TEST(TextListRecord, ChecksumsCompareExactly) {
    const auto record = TextListRecord::Parse("a.lua|d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(record->Matches("D41D8CD98F00B204E9800998ECF8427E"));
    const auto noChecksum = TextListRecord::Parse("a.lua");
    ASSERT_TRUE(noChecksum);
    EXPECT_FALSE(noChecksum->md5);
    // A record without a checksum matches nothing, not even an empty one.
    EXPECT_FALSE(noChecksum->Matches(""));
}

TEST(TextListRecord, BadSizesReadAsZero) {
    // 4294967296 is 2^32, one past the unsigned 32-bit range. "12abc" gives 0, not the leading 12.
    for (const char* line : {"a|M|", "a|M|x12", "a|M|4294967296", "a|M|12abc"}) {
        EXPECT_EQ(TextListRecord::Parse(line)->size, 0) << line;
    }
}

TEST(TextListRecord, SkipsLinesThatCannotNameAFileInTheStore) {
    // ".." is refused as a whole path segment, with either slash, and after trimming, as " ../x "
    // shows. "a..b" and "..x" below merely contain dots and pass.
    for (const char* line : {"", "\r", " |ABC", "../x.lua|ABC", "a/../../x|ABC", "a\\..\\x|ABC", "/etc/passwd|ABC",
                             "\\\\server\\x|ABC", "C:/x|ABC", " ../x |ABC"}) {
        EXPECT_FALSE(TextListRecord::Parse(line)) << line;
    }
    for (const char* line : {"a..b/c.lua|ABC", "./a.lua|ABC", "dir/..x|ABC"}) {
        EXPECT_TRUE(TextListRecord::Parse(line)) << line;
    }
}

TEST(TextListRecord, SkipsLinesThatAreNotText) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL in the string. "\xC2\x9B" is valid UTF-8 but encodes a
    // control character, and even an unused fifth field can reject the line.
    for (const std::string& line : {"a\0.lua|ABC"s, "\x1b[2Ja.lua|ABC"s, "caf\xE9.lua|ABC"s, "a.lua|AB\x7F"s,
                                    "a.lua|\xFF\xFE"s, "a\tb.lua|ABC"s, "a\rb.lua"s, "a.lua|ABC|12|34|\x01"s,
                                    "\xC2\x9B" "a.lua|ABC"s}) {
        EXPECT_FALSE(TextListRecord::Parse(line)) << testing::PrintToString(line);
    }
    const auto spaced = TextListRecord::Parse("\t遊戲/a.lua |ABC\t| 7\r");
    ASSERT_TRUE(spaced) << "white space around fields is no reason to skip";
    EXPECT_EQ(spaced->localPath, "遊戲/a.lua");
    EXPECT_EQ(spaced->size, 7);
}

TEST(TextListRecord, SplitLinesKeepsTheEmptyLastLine) {
    // A final newline yields one more, empty, line.
    EXPECT_EQ(TextListRecord::SplitLines("a|1\nb|2\n"), (std::vector<std::string>{"a|1", "b|2", ""}));
    EXPECT_EQ(TextListRecord::SplitLines(""), (std::vector<std::string>{""}));
    EXPECT_EQ(TextListRecord::SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace quarnel
