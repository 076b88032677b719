/*
 * Pins down how Regex16 searches UTF-16 text. Search returns an optional match whose positions
 * count from the start of the text and whose group 0 is the whole match; passing one match's end
 * as the next start walks through the text. FindAll and ReplaceAll do that walk themselves, and a
 * pattern that does not compile throws from the constructor.
 */
#include "platform/core/Error.h"
#include "platform/core/Regex16.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

TEST(Regex16Test, LazyGroupsTakeTheShortestAndPositionsCountUtf16Units) {
    const Regex16 link(u"<url=(.+?)>(.*?)</url>");
    const std::u16string text = u"\U0001F600<url=a>b</url><url=c></url>";
    auto first = link.Search(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->begin, 2u);  // the face above the first plane is two units
    // 2 units for the face, 7 for <url=a>, 1 for b and 6 for </url> make 16.
    EXPECT_EQ(first->end, 16u);
    ASSERT_EQ(first->groups.size(), 3u);
    EXPECT_EQ(first->groups[1], u"a");
    EXPECT_EQ(first->groups[2], u"b");
    auto second = link.Search(text, first->end);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->groups[1], u"c");
    EXPECT_EQ(second->groups[2], u"");
    EXPECT_FALSE(link.Search(text, second->end));
    // A start past the end of the text gives no match rather than an error.
    EXPECT_FALSE(link.Search(text, text.size() + 1));
}

TEST(Regex16Test, DotMatchesLineBreaksOnlyWithTheOption) {
    const std::u16string text = u"<a\nb>";
    EXPECT_FALSE(Regex16(u"<(.+?)>").Search(text));
    auto match = Regex16(u"<(.+?)>", Regex16::kDotAll).Search(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->groups[1], u"a\nb");
}

TEST(Regex16Test, FindAllAndReplaceAllWalkLeftToRight) {
    const Regex16 number(u"@\\d+@");
    // Arabic-Indic digits are digits too.
    const std::u16string text = u"Lv @12@ @x@ @\u0661\u0662@!";
    auto all = number.FindAll(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].groups[0], u"@12@");
    EXPECT_EQ(all[1].groups[0], u"@\u0661\u0662@");
    int calls = 0;
    // The callback runs once per match in order, so the counter numbers them; @x@ holds no digits
    // and is copied unchanged.
    EXPECT_EQ(number.ReplaceAll(text, [&](const Regex16::Match&) { return std::u16string(u"[") + char16_t(u'0' + ++calls) + u"]"; }),
              u"Lv [1] @x@ [2]!");
    // Empty matches end the walk.
    EXPECT_EQ(Regex16(u"x*").ReplaceAll(u"ab", [](const Regex16::Match&) { return u"-"; }), u"-a-b-");
}

TEST(Regex16Test, ABadPatternNamesItself) {
    try {
        Regex16 bad(u"(unclosed");
        FAIL() << "compiled";
    } catch (const ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarnel::platform
