/*
 * Converts UTF-8 to UTF-16 one code point at a time: Decode validates a sequence and moves the
 * position, and ToUtf16 splits large values into surrogate pairs.
 */
#include "services/Utf16.h"

#include <cstdint>

namespace quarnel::services {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at `at`, advancing past it; invalid input yields
// U+FFFD and advances by one byte.
char32_t Decode(std::string_view text, std::size_t& at) {
    auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return length == 1 ? lead : kReplacement;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next)) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: E4
            // 41 gives U+FFFD and then "A".
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest value allowed per length, which rejects overlong forms: C0 80 decodes to 0, below
    // 0x80.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string units;
    // Enough for any input, since no byte yields more than one unit.
    units.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = Decode(utf8, at);
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
    }
    return units;
}

}  // namespace quarnel::services
