/*
 * Judges a version string by its characters and length alone, keeping no state.
 */
#include "resource/ResourceVersion.h"

#include <algorithm>

namespace quarnel {
namespace {

bool IsTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

bool ResourceVersion::IsSafe(std::string_view version) {
    // Emptiness is tested first because front() on an empty view is undefined.
    return !version.empty() && version.size() <= kMaxLength && version.front() != '.' &&
           version.find("..") == std::string_view::npos && std::all_of(version.begin(), version.end(), IsTokenCharacter);
}

}  // namespace quarnel
