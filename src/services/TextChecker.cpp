#include "services/TextChecker.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace quarnel::services {
namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
    return text;
}

// Not UTF mode: the subject is matched unit by unit, as the scripts count it.
// \uHHHH and \xHH are the pattern escapes scripts write; \w and \d know
// letters and digits beyond ASCII.
std::unique_ptr<pcre2_code, CodeDeleter> Compile(const std::string& pattern) {
    std::u16string units = platform::Utf8ToUtf16(pattern);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units.data()), units.size(),
                                     PCRE2_ALT_BSUX | PCRE2_UCP, &error, &offset, nullptr);
    if (!code) {
        throw platform::ArgumentError("TextChecker: invalid pattern \"" + pattern + "\" at offset " +
                                      std::to_string(offset) + ": " + ErrorText(error));
    }
    return std::unique_ptr<pcre2_code, CodeDeleter>(code);
}

bool Matches(const std::string& input, const std::string& pattern) {
    auto code = Compile(pattern);
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!data) throw platform::StateError("TextChecker: out of memory");
    std::u16string subject = platform::Utf8ToUtf16(input);
    int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             data.get(), nullptr);
    if (result == PCRE2_ERROR_NOMATCH) return false;
    if (result < 0) {
        throw platform::ArgumentError("TextChecker: pattern \"" + pattern + "\" failed: " + ErrorText(result));
    }
    return true;
}

}  // namespace

int TextChecker::GetLength(const std::string& text) {
    int length = 0;
    for (char16_t unit : platform::Utf8ToUtf16(text)) length += unit > 0xFF ? 2 : 1;
    return length;
}

bool TextChecker::Check(const std::string& input, const std::string& pattern, int minLength, int maxLength) {
    int length = GetLength(input);
    if (minLength > 0 && length < minLength) return false;
    if (maxLength > 0 && length > maxLength) return false;
    return Matches(input, pattern);
}

}  // namespace quarnel::services
