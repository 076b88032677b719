#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One character read from UTF-8 text: its code point and the bytes it took;
// not well-formed for a bad subpart (then the code is U+FFFD).
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
    bool wellFormed = true;
};

// The one rule for bad bytes everywhere in the host, the Unicode standard's
// recommended practice: each maximal subpart of an ill-formed sequence (the
// longest start of a well-formed sequence, or else a single byte) reads as one
// U+FFFD. Overlong forms, surrogates and values above U+10FFFF are ill-formed.

// The character that starts at byte `at` (< text.size()); length is at least 1.
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);
// True when `text` holds no ill-formed subpart: for names and texts that
// must be UTF-8 (the publisher's lists and maps, printable text).
bool IsValidUtf8(std::string_view text);
// `text` with every ill-formed subpart replaced by U+FFFD (EF BF BD).
std::string ValidUtf8(std::string_view text);
// `text` as UTF-16 code units, the unit every text length counts in.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 code units as UTF-8; a lone surrogate reads as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);
// `text` without a leading byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace quarnel::platform
