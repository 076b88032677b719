#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::platform {

// Local file addresses ("file://" + absolute path) as web requests read them.
// Only files below the installation's read-only directory or the writable
// data directory can be read this way, so a script's web request cannot reach
// the rest of the device.
class FileAddress {
public:
    static bool IsFileAddress(std::string_view url);
    // "file://" + the path, with "%", "?", "#" and control or space characters
    // percent-encoded so the path reads back unchanged.
    static std::string FromPath(const std::filesystem::path& path);
    // The path an address names: scheme and an optional "localhost" removed,
    // query and fragment dropped, percent escapes decoded. None for an address
    // that names no absolute path.
    static std::optional<std::filesystem::path> ToPath(std::string_view url);
    // True when `path` lies below the read-only or the data directory once
    // links and "." or ".." segments are resolved.
    static bool IsReadable(const std::filesystem::path& path);
};

}  // namespace quarnel::platform
