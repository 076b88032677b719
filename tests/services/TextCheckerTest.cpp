#include "platform/core/Error.h"
#include "services/TextChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::services {
namespace {

// U+20000, a CJK ideograph outside the basic plane: two UTF-16 units.
const std::string kOutsidePlane = "\xF0\xA0\x80\x80";
// U+1F600, an emoji outside the basic plane.
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(TextCheckerTest, WideCharactersCountTwice) {
    struct Case {
        std::string text;
        int length;
    };
    const std::vector<Case> cases = {
        {"abc中文", 7},
        {"", 0},
        {"é", 1},             // U+00E9 is not wide
        {"Ā", 2},             // U+0100 is
        {kEmoji, 4},          // two units, both wide
        {"a\xFF" "b", 4},     // a stray byte reads as U+FFFD
        {"\xE4\xB8", 2},      // a cut-off sequence reads as one U+FFFD
    };
    for (const Case& c : cases) EXPECT_EQ(TextChecker::GetLength(c.text), c.length) << c.text;
}

TEST(TextCheckerTest, BoundsAreCheckedOnlyWhenPositive) {
    EXPECT_TRUE(TextChecker::Check("12345", TextChecker::Digits, 0, 0));
    EXPECT_FALSE(TextChecker::Check("12a45", TextChecker::Digits, 0, 0));
    EXPECT_FALSE(TextChecker::Check("", TextChecker::AlphaNumeric, 1, 0));
    EXPECT_TRUE(TextChecker::Check("", TextChecker::AlphaNumeric, 0, 0));
    EXPECT_TRUE(TextChecker::Check("abc", TextChecker::Alphabetic, 3, 3));
    EXPECT_FALSE(TextChecker::Check("abcd", TextChecker::Alphabetic, 3, 3));
    EXPECT_TRUE(TextChecker::Check("abcd", TextChecker::Alphabetic, -1, -5));
    // "中文a" has length 5: the bounds see the wide count, not the character count.
    EXPECT_FALSE(TextChecker::Check("中文a", TextChecker::Name, 0, 4));
    EXPECT_TRUE(TextChecker::Check("中文a", TextChecker::Name, 5, 5));
}

TEST(TextCheckerTest, EveryPatternAcceptsAndRefuses) {
    struct Case {
        const std::string& pattern;
        std::string text;
        bool matches;
    };
    const std::vector<Case> cases = {
        {TextChecker::FullWidth, "abc中", true},
        {TextChecker::FullWidth, "ＡＢ", true},
        {TextChecker::FullWidth, "abc123 ÿé", false},
        {TextChecker::FullWidth, kEmoji, true},
        {TextChecker::AlphaNumeric, "Abc123", true},
        {TextChecker::AlphaNumeric, "Abc 123", false},
        {TextChecker::AlphaNumeric, "abc_", false},
        {TextChecker::AlphaNumeric, "abc\n", true},  // "$" also matches before a final line break
        {TextChecker::Alphabetic, "Hello", true},
        {TextChecker::Alphabetic, "Hello1", false},
        {TextChecker::Digits, "0123456789", true},
        {TextChecker::Digits, "١٢٣", false},  // Arabic-Indic digits are not [0-9]
        {TextChecker::Emails, "player.one@example.com", true},
        {TextChecker::Emails, "", true},
        {TextChecker::Emails, "a@b.c", false},
        {TextChecker::Emails, "player@example.museum", false},
        {TextChecker::Emails, "player at example.com", false},
        {TextChecker::IPAddress, "192.168.0.1", true},
        {TextChecker::IPAddress, "255.255.255.255", true},
        {TextChecker::IPAddress, "256.1.1.1", false},
        {TextChecker::IPAddress, "1.2.3", false},
        {TextChecker::Chinese, "abc中", true},
        {TextChecker::Chinese, "abc", false},
        {TextChecker::Chinese, "한국어", false},
        {TextChecker::Chinese, kOutsidePlane, false},  // outside the basic plane: two surrogate units
        {TextChecker::Account, "player@01", true},
        {TextChecker::Account, "player#01", false},
        {TextChecker::Passwords, "abc_123", true},
        {TextChecker::Passwords, "中文密碼", true},  // \w knows letters beyond ASCII
        {TextChecker::Passwords, "abc-123", false},
        {TextChecker::Passwords, "abc" + kEmoji, false},
        {TextChecker::Passwords, kOutsidePlane, false},
        {TextChecker::Name, "勇者_Abc9", true},
        {TextChecker::Name, "勇者 Abc", false},
        {TextChecker::Name, "勇者" + kOutsidePlane, false},
        {TextChecker::Name, "ｱ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextChecker::Check(c.text, c.pattern, 0, 0), c.matches) << c.pattern << " on \"" << c.text << "\"";
    }
}

TEST(TextCheckerTest, ScriptPatternsCountInCodeUnits) {
    // One character outside the basic plane is exactly two units to the pattern.
    EXPECT_TRUE(TextChecker::Check(kEmoji, "^..$", 0, 0));
    EXPECT_FALSE(TextChecker::Check(kEmoji, "^.$", 0, 0));
    EXPECT_TRUE(TextChecker::Check(kEmoji, R"(^\uD83D\uDE00$)", 0, 0));
    EXPECT_TRUE(TextChecker::Check("中", "^中$", 0, 0));
}

TEST(TextCheckerTest, AnInvalidPatternRaises) {
    try {
        TextChecker::Check("abc", "^[a-z", 0, 0);
        FAIL() << "accepted an unterminated class";
    } catch (const platform::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("invalid pattern \"^[a-z\""), std::string::npos) << error.what();
    }
    EXPECT_THROW(TextChecker::Check("abc", "(", 0, 0), platform::ArgumentError);
    // Bounds are looked at first: a text out of bounds is refused before the pattern is read.
    EXPECT_FALSE(TextChecker::Check("abc", "(", 5, 0));
}

}  // namespace
}  // namespace quarnel::services
