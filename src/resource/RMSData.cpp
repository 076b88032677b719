/*
 * Splits a string at the last occurrence of a marker, keeping one side.
 */
#include "resource/RMSData.h"

#include <algorithm>

namespace quarnel {

std::string RMSData::GetSubString(std::string_view path, std::string_view chkstr, int kind) {
    const std::size_t position = path.rfind(chkstr);
    const bool cut = position != std::string_view::npos && position != 0;
    if (kind < 0) return cut ? std::string(path.substr(0, position)) : std::string();
    if (!cut) return std::string(path);
    // The clamp gives "" for a `kind` past the end, where substr would throw.
    return std::string(path.substr(std::min(path.size(), position + static_cast<std::size_t>(kind))));
}

}  // namespace quarnel
