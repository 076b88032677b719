#pragma once

#include <string>
#include <string_view>

namespace quarnel::services {

// The host's UTF-8 text as UTF-16 code units, the unit every text length and
// pattern match of the scripts counts in. A byte that does not start a valid
// UTF-8 sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

}  // namespace quarnel::services
