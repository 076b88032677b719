/*
 * Wraps PCRE2's 16-bit library: the constructor compiles the pattern once, and Search runs it
 * against a subject from a given offset. FindAll repeats Search, moving the offset past each
 * match, and ReplaceAll stitches its output from the FindAll results and the text between them.
 * Offsets are code units of the whole subject throughout, so they can be passed to substr
 * unchanged.
 */
#include "platform/core/Regex16.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

// Must be defined before pcre2.h is included, because it makes the unsuffixed pcre2_ names mean
// the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace quarnel::platform {
namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    // A negative length, which PCRE2 returns on failure, skips the loop and gives an empty text.
    for (int i = 0; i < length; ++i) text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
    return text;
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

struct Regex16::Code {
    pcre2_code* code = nullptr;
    // pcre2_code_free accepts null, so this also works when compilation failed and the constructor
    // threw.
    ~Code() { pcre2_code_free(code); }
};

Regex16::Regex16(std::u16string_view pattern, int options)
    : code_(std::make_unique<Code>()), pattern_(Utf16ToUtf8(pattern)) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::uint32_t flags = PCRE2_ALT_BSUX | PCRE2_UCP;
    if (options & kDotAll) flags |= PCRE2_DOTALL;
    code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &offset,
                                nullptr);
    if (!code_->code) {
        throw ArgumentError("invalid pattern \"" + pattern_ + "\" at offset " + std::to_string(offset) + ": " +
                            ErrorText(error));
    }
}

// Defined here, where Code is complete, because unique_ptr needs the full type to delete it.
Regex16::~Regex16() = default;

std::optional<Regex16::Match> Regex16::Search(std::u16string_view subject, std::size_t from) const {
    // An offset equal to the size is allowed, so that an empty match at the very end can be found.
    if (from > subject.size()) return std::nullopt;
    // Each call makes its own match data, so concurrent searches share only the compiled pattern.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code_->code, nullptr));
    if (!data) throw StateError("pattern \"" + pattern_ + "\": out of memory");
    // Passes the whole subject with an offset rather than a cut-off tail, so lookbehind and ^
    // still see what comes before `from`.
    const int result = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0,
                                   data.get(), nullptr);
    if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (result < 0) throw ArgumentError("pattern \"" + pattern_ + "\" failed: " + ErrorText(result));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t count = pcre2_get_ovector_count(data.get());
    Match match{ovector[0], ovector[1], {}};
    // The vector holds a begin/end pair per group, so group 1 sits at indexes 2 and 3. Groups are
    // copied out because the match data is freed on return.
    for (std::uint32_t g = 0; g < count; ++g) {
        const PCRE2_SIZE begin = ovector[2 * g], end = ovector[2 * g + 1];
        match.groups.emplace_back(begin == PCRE2_UNSET ? std::u16string() : std::u16string(subject.substr(begin, end - begin)));
    }
    return match;
}

std::vector<Regex16::Match> Regex16::FindAll(std::u16string_view subject) const {
    std::vector<Match> matches;
    std::size_t from = 0;
    while (auto match = Search(subject, from)) {
        // An empty match moves on by one unit so the walk ends.
        from = match->end > match->begin ? match->end : match->end + 1;
        matches.push_back(std::move(*match));
    }
    return matches;
}

std::u16string Regex16::ReplaceAll(std::u16string_view subject,
                                   const std::function<std::u16string(const Match&)>& with) const {
    std::u16string out;
    std::size_t kept = 0;
    for (const Match& match : FindAll(subject)) {
        out.append(subject.substr(kept, match.begin - kept));
        out.append(with(match));
        // With \d+ on "a1b22" the matches are 1..2 and 3..5: the loop copies "a" and "b" around
        // the replacements, and the tail after 5 is empty.
        kept = match.end;
    }
    out.append(subject.substr(kept));
    return out;
}

}  // namespace quarnel::platform
