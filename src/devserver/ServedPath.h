#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quarnel::devserver {

// The regular file a decoded request path names under `root`, or nullopt when
// it climbs out ("..", a link leading outside), holds a NUL or backslash, or
// is not a regular file. `root` must be canonical.
std::optional<std::filesystem::path> ResolveServedPath(const std::filesystem::path& root, std::string_view requestPath);

}  // namespace quarnel::devserver
