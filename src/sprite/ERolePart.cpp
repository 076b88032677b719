/*
 * Converts role parts to and from names and numbers through one table indexed by the enumeration's
 * value, with RolePartFromValue as the range check for name lookups.
 */
#include "sprite/ERolePart.h"

namespace quarnel::sprite {
namespace {

// The order must match the enumeration. A name left out would still compile and leave an empty
// name at the end.
constexpr std::array<std::string_view, ROLE_PART_COUNT> NAMES = {
    "None",     "Body",     "Helm",     "Hair",     "Clothes", "Boots",   "Weapon", "Wrist",    "Cape",
    "BathBody", "BathHair", "BathHelm", "KissBody", "KissHair", "Shadow", "BigHead", "SmallHead",
};

}  // namespace

std::array<ERolePart, ROLE_PART_COUNT> AllRoleParts() {
    std::array<ERolePart, ROLE_PART_COUNT> parts{};
    for (int i = 0; i < ROLE_PART_COUNT; ++i) parts[static_cast<std::size_t>(i)] = static_cast<ERolePart>(i);
    return parts;
}

std::string_view RolePartName(ERolePart part) {
    auto value = static_cast<int>(part);
    // The range is checked before indexing, since a cast can put any number in the enum.
    return RolePartFromValue(value) ? NAMES[static_cast<std::size_t>(value)] : std::string_view("Unknown");
}

// The match is exact and case-sensitive; "body" and "Unknown" both give nullopt.
std::optional<ERolePart> RolePartFromName(std::string_view name) {
    for (int i = 0; i < ROLE_PART_COUNT; ++i) {
        if (NAMES[static_cast<std::size_t>(i)] == name) return static_cast<ERolePart>(i);
    }
    return std::nullopt;
}

std::optional<ERolePart> RolePartFromValue(int value) {
    if (value < 0 || value >= ROLE_PART_COUNT) return std::nullopt;
    return static_cast<ERolePart>(value);
}

}  // namespace quarnel::sprite
