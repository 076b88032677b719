#pragma once

#include <cstddef>
#include <string_view>

namespace quarnel::platform {

// UTF-8 well-formedness as the Unicode standard defines it (no overlong
// forms, no surrogates, nothing above U+10FFFF): for names and texts that
// must be UTF-8 (the publisher's lists and maps, printable text).
class Utf8Check {
public:
    // The length of the well-formed sequence starting at byte `at`
    // (< text.size()), or 0 when the bytes there are ill-formed.
    static std::size_t SequenceLength(std::string_view text, std::size_t at);
    static bool IsValid(std::string_view text);
};

}  // namespace quarnel::platform
