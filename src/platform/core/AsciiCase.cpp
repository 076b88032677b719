/*
 * Lowers the text byte by byte in its own copy, which it returns.
 */
#include "platform/core/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace quarnel::platform {

std::string AsciiLower(std::string text) {
    // Bytes pass as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace quarnel::platform
