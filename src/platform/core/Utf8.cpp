/*
 * Converts between UTF-8 and UTF-16 and checks or repairs UTF-8. DecodeUtf8 reads one character
 * and reports how many bytes it used; the validating, repairing and UTF-16 functions advance by
 * that length, so they agree on where bad sequences begin and end. In the other direction,
 * Utf16ToUtf8 joins surrogate pairs and hands each code point to AppendUtf8.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

namespace quarnel::platform {
namespace {

// A lead byte's sequence length and the range its second byte must lie in
// (narrower than 80..BF where that excludes overlong forms, surrogates and
// values above U+10FFFF); length 0 for a byte that never starts a sequence.
struct Lead {
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
};

Lead LeadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0};
    // Must come before the E1..EF test, which would otherwise accept ED with the full second-byte
    // range and let surrogates through.
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3};
    if (byte == 0xF0) return {4, 0x90};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    // Reached by continuation bytes 80..BF, by C0 and C1, which could only begin overlong forms,
    // and by F5..FF.
    return {};
}

}  // namespace

// The caller must ensure `at` is inside the text, as the first byte is read unchecked.
Utf8Character DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) return {first, 1};
    const Lead lead = LeadOf(first);
    if (lead.length == 0) return {kReplacementCharacter, 1, false};
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0F. E2 82 AC starts as 2,
    // becomes 82 and ends as 20AC (hex).
    char32_t code = first & (0x7F >> lead.length);
    std::size_t taken = 1;
    while (taken < lead.length && at + taken < text.size()) {
        const std::uint8_t next = byte(taken);
        const bool fits = taken == 1 ? next >= lead.low && next <= lead.high : next >= 0x80 && next <= 0xBF;
        // The offending byte is not consumed, since it may start the next character: E2 82 41
        // reads as one U+FFFD of length 2, then "A".
        if (!fits) break;
        code = (code << 6) | (next & 0x3F);
        ++taken;
    }
    if (taken < lead.length) return {kReplacementCharacter, taken, false};
    return {code, taken};
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8(text, at);
        if (!c.wellFormed) return false;
        at += c.length;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    static constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8(text, at);
        // The result can outgrow the reserved size, as a single bad byte becomes three.
        out.append(c.wellFormed ? text.substr(at, c.length) : kReplacementBytes);
        at += c.length;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // Ill-formed input needs no separate branch, because its code is already U+FFFD and fits
        // in one unit.
        const Utf8Character c = DecodeUtf8(text, at);
        if (c.code < 0x10000) {
            units.push_back(static_cast<char16_t>(c.code));
        } else {
            // U+1F600 leaves offset F600, whose upper ten bits give D83D and lower ten bits DE00.
            const char32_t offset = c.code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
        at += c.length;
    }
    return units;
}

namespace {

// Does not check for surrogates or values above U+10FFFF; Utf16ToUtf8 filters or combines
// surrogates before calling.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            // Reverses the split in Utf8ToUtf16: D83D DE00 gives 10000 + F400 + 200 = 1F600. The
            // extra increment then skips the low half.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    // Removes one mark at most; the returned view still points into the caller's storage.
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

}  // namespace quarnel::platform
