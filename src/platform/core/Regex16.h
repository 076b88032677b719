#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// A compiled regular expression over UTF-16 code units, the unit every text
// position counts in. Not UTF mode: the subject is matched unit by unit;
// \d and \w know digits and letters beyond ASCII. Immutable once built, so
// one pattern may serve every caller.
class Regex16 {
public:
    enum Options { kNone = 0, kDotAll = 1 };
    struct Match {
        std::size_t begin = 0, end = 0;
        // Group 0 is the whole match; a group that took no part is empty.
        std::vector<std::u16string> groups;
    };

    // Throws ArgumentError naming the pattern when it does not compile.
    explicit Regex16(std::u16string_view pattern, int options = kNone);
    ~Regex16();
    Regex16(const Regex16&) = delete;
    Regex16& operator=(const Regex16&) = delete;

    // The first match starting at or after `from`.
    std::optional<Match> Search(std::u16string_view subject, std::size_t from = 0) const;
    // Every match, left to right, none overlapping.
    std::vector<Match> FindAll(std::u16string_view subject) const;
    // `subject` with every match replaced by what `with` makes of it.
    std::u16string ReplaceAll(std::u16string_view subject, const std::function<std::u16string(const Match&)>& with) const;

private:
    struct Code;
    std::unique_ptr<Code> code_;
    std::string pattern_;
};

}  // namespace quarnel::platform
