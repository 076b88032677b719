#pragma once

#include <string>

namespace quarnel::platform {

// `text` with A-Z turned into a-z; every other byte, UTF-8 included, stays.
std::string AsciiLower(std::string text);

}  // namespace quarnel::platform
