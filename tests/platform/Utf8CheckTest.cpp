#include "platform/core/Utf8Check.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::platform {
namespace {

// Cases from the Unicode standard's table of well-formed byte sequences and
// its examples of ill-formed ones.
TEST(Utf8CheckTest, AcceptsExactlyTheWellFormedSequences) {
    struct Case {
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
    for (const Case& c : cases) {
        std::string shown;
        for (unsigned char byte : c.text) shown += std::to_string(byte) + " ";
        EXPECT_EQ(Utf8Check::IsValid(c.text), c.valid) << shown;
    }
}

TEST(Utf8CheckTest, SequenceLengthIsTheBytesOfOneCharacter) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF";
    EXPECT_EQ(Utf8Check::SequenceLength(text, 0), 1u);
    EXPECT_EQ(Utf8Check::SequenceLength(text, 1), 2u);
    EXPECT_EQ(Utf8Check::SequenceLength(text, 2), 0u) << "a continuation byte starts no character";
    EXPECT_EQ(Utf8Check::SequenceLength(text, 3), 3u);
    EXPECT_EQ(Utf8Check::SequenceLength(text, 6), 4u);
    EXPECT_EQ(Utf8Check::SequenceLength(text, 10), 0u);
}

}  // namespace
}  // namespace quarnel::platform
