#pragma once

#include <cstddef>
#include <string_view>

namespace quarnel {

// The resource version names the server folder every later address starts
// with, so only a plain token is used: letters, digits, ".", "_" and "-", not
// starting with "." (which also keeps out "." itself), no "..", at most
// kMaxLength characters.
struct ResourceVersion {
    static constexpr std::size_t kMaxLength = 64;
    static bool IsSafe(std::string_view version);
};

}  // namespace quarnel
