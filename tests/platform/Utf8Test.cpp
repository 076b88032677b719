#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::platform {
namespace {

// Expected characters follow the Unicode standard's practice of one U+FFFD per
// maximal ill-formed subpart (the same result as Python's "replace" decoding).
struct Case {
    const char* name;
    std::string input;
    std::u32string characters;
    std::string valid;
};

const Case kCases[] = {
    {"ascii", "Az~", U"Az~", "Az~"},
    {"two bytes", "\xC3\xA9", U"\u00E9", "\xC3\xA9"},
    {"three bytes", "\xE4\xB8\xAD", U"\u4E2D", "\xE4\xB8\xAD"},
    {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", "\xF0\x9F\x98\x80"},
    {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"U+FFFD itself", "\xEF\xBF\xBD", U"\uFFFD", "\xEF\xBF\xBD"},
    {"stray continuation", "a\x80" "b", U"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
    {"two stray continuations", "\x80\xBF", U"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"byte FF", "a\xFF" "b", U"a\uFFFDb", "a\xEF\xBF\xBD" "b"},
    {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"lead byte F5", "\xF5\x80", U"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"three bytes cut at the end", "\xE4\xB8", U"\uFFFD", "\xEF\xBF\xBD"},
    {"four bytes cut at the end", "\xF0\x9F\x98", U"\uFFFD", "\xEF\xBF\xBD"},
    {"cut before ASCII", "\xE4\xB8" "a", U"\uFFFDa", "\xEF\xBF\xBD" "a"},
    {"cut before a lead", "\xC3\xC3\xA9", U"\uFFFD\u00E9", "\xEF\xBF\xBD\xC3\xA9"},
    {"four bytes cut before two", "\xF0\x9F\xC3\xA9", U"\uFFFD\u00E9", "\xEF\xBF\xBD\xC3\xA9"},
    {"empty", "", U"", ""},
};

std::u32string DecodeAll(const std::string& text) {
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8(text, at);
        EXPECT_GE(c.length, 1u);
        characters.push_back(c.code);
        at += c.length;
    }
    return characters;
}

TEST(Utf8Test, EachIllFormedSubpartReadsAsOneReplacement) {
    for (const Case& c : kCases) {
        EXPECT_EQ(DecodeAll(c.input), c.characters) << c.name;
        EXPECT_EQ(ValidUtf8(c.input), c.valid) << c.name;
    }
}

// Cases from the Unicode standard's table of well-formed byte sequences and
// its examples of ill-formed ones.
TEST(Utf8Test, AcceptsExactlyTheWellFormedSequences) {
    struct ValidityCase {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII/path.txt", true},
        {"\x7F", true},
        {"\xC2\x80", true},                  // U+0080, the first two-byte character
        {"\xDF\xBF", true},                  // U+07FF
        {"\xE0\xA0\x80", true},              // U+0800
        {"\xE2\x82\xAC", true},              // U+20AC euro sign
        {"\xED\x9F\xBF", true},              // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},              // U+E000, just above them
        {"\xEF\xBF\xBD", true},              // U+FFFD itself
        {"\xEF\xBF\xBF", true},              // U+FFFF
        {"\xF0\x90\x80\x80", true},          // U+10000
        {"\xF0\x9D\x84\x9E", true},          // U+1D11E musical symbol G clef
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF, the last code point
        {"\xE8\xBC\x89\xE5\x85\xA5.lua", true},
        {"\x80", false},                     // a continuation byte alone
        {"\xBF", false},
        {"\xC0\xAF", false},                 // overlong "/"
        {"\xC1\xBF", false},                 // overlong
        {"\xE0\x9F\xBF", false},             // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", false},         // overlong U+FFFF
        {"\xED\xA0\x80", false},             // U+D800, a surrogate
        {"\xED\xBF\xBF", false},             // U+DFFF
        {"\xF4\x90\x80\x80", false},         // U+110000
        {"\xF5\x80\x80\x80", false},
        {"\xFE", false},
        {"\xFF", false},
        {"\xE2\x82", false},                 // cut short
        {"\xF0\x9D\x84", false},
        {"a\xE2\x82" "b", false},            // cut short inside the text
        {"\xC2\x41", false},                 // a lead byte before ASCII
        {"caf\xE9", false},                  // Latin-1
    };
    for (const ValidityCase& c : cases) {
        std::string shown;
        for (unsigned char byte : c.text) shown += std::to_string(byte) + " ";
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << shown;
    }
}

TEST(Utf8Test, EachCharacterSaysItsBytesAndWhetherItIsWellFormed) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF";
    const std::pair<std::size_t, Utf8Character> expected[] = {
        {0, {U'a', 1, true}},   {1, {0xE9, 2, true}},    {2, {kReplacementCharacter, 1, false}},
        {3, {0x20AC, 3, true}}, {6, {0x1D11E, 4, true}}, {10, {kReplacementCharacter, 1, false}},
    };
    for (const auto& [at, character] : expected) {
        const Utf8Character decoded = DecodeUtf8(text, at);
        EXPECT_EQ(decoded.code, character.code) << at;
        EXPECT_EQ(decoded.length, character.length) << at;
        EXPECT_EQ(decoded.wellFormed, character.wellFormed) << at;
    }
}

TEST(Utf8Test, Utf16CountsPlanesAboveTheFirstAsTwoUnits) {
    EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
    EXPECT_EQ(Utf8ToUtf16("\xE4\xB8" "a\xFF"), u"\uFFFDa\uFFFD");
}

TEST(Utf8Test, Utf16BackToUtf8KeepsPairsAndReplacesLoneSurrogates) {
    // The bytes written out by hand: a, e-acute, the CJK "middle", a face above the first plane.
    EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u4E2D\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    const char16_t highAtEnd[] = {u'z', 0xDBFF, 0};
    EXPECT_EQ(Utf16ToUtf8(highAtEnd), "z\xEF\xBF\xBD");
}

TEST(Utf8Test, OnlyALeadingByteOrderMarkIsDropped) {
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBFx=1"), "x=1");
    EXPECT_EQ(WithoutByteOrderMark("x=\xEF\xBB\xBF"), "x=\xEF\xBB\xBF");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace quarnel::platform
