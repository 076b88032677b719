#pragma once

#include <cstddef>
#include <string_view>

namespace quarnel::publish {

// UTF-8 well-formedness as the Unicode standard defines it (no overlong
// forms, no surrogates, nothing above U+10FFFF). The lists, the archives'
// entry names and the JSON maps all carry UTF-8, so the publisher refuses
// other names before writing anything. Kept here until the host's UTF-8 home
// (platform/core) offers a validity check of its own.
class Utf8Check {
public:
    // The length of the well-formed sequence starting at byte `at`
    // (< text.size()), or 0 when the bytes there are ill-formed.
    static std::size_t SequenceLength(std::string_view text, std::size_t at);
    static bool IsValid(std::string_view text);
};

}  // namespace quarnel::publish
