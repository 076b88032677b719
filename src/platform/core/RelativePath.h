#pragma once

#include <string_view>

namespace quarnel::platform {

// True for a path that stays below the folder it is joined to: not empty, not
// absolute (no leading slash or backslash, no drive letter) and without a
// ".." segment ("/" and "\" both separate segments).
bool IsSafeRelativePath(std::string_view path);

}  // namespace quarnel::platform
