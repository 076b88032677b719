/*
 * Validates text by a weighted length first and a regular expression second, both over UTF-16
 * units.
 */
#include "services/TextChecker.h"

#include "platform/core/Regex16.h"
#include "platform/core/Utf8.h"

namespace quarnel::services {
namespace {

// \uHHHH and \xHH are the pattern escapes scripts write.
bool Matches(const std::string& input, const std::string& pattern) {
    return platform::Regex16(platform::Utf8ToUtf16(pattern)).Search(platform::Utf8ToUtf16(input)).has_value();
}

}  // namespace

int TextChecker::GetLength(const std::string& text) {
    int length = 0;
    // "a" counts 1 and U+4E00 counts 2; a character stored as a surrogate pair counts 4.
    for (char16_t unit : platform::Utf8ToUtf16(text)) length += unit > 0xFF ? 2 : 1;
    return length;
}

bool TextChecker::Check(const std::string& input, const std::string& pattern, int minLength, int maxLength) {
    int length = GetLength(input);
    // Bounds are inclusive, and zero or less switches one off.
    if (minLength > 0 && length < minLength) return false;
    if (maxLength > 0 && length > maxLength) return false;
    return Matches(input, pattern);
}

}  // namespace quarnel::services
