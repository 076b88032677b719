#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarnel::sprite {

// The layer a picture belongs to.
enum class ERolePart : std::int32_t {
    None = 0,
    Body = 1,
    Helm = 2,
    Hair = 3,
    Clothes = 4,
    Boots = 5,
    Weapon = 6,
    Wrist = 7,
    Cape = 8,
    BathBody = 9,
    BathHair = 10,
    BathHelm = 11,
    KissBody = 12,
    KissHair = 13,
    Shadow = 14,
    BigHead = 15,
    SmallHead = 16,
};

inline constexpr int ROLE_PART_COUNT = 17;

// Every value in enumeration order.
std::array<ERolePart, ROLE_PART_COUNT> AllRoleParts();
// The value's name ("Body"); "Unknown" for values outside the enumeration.
std::string_view RolePartName(ERolePart part);
std::optional<ERolePart> RolePartFromName(std::string_view name);
std::optional<ERolePart> RolePartFromValue(int value);

}  // namespace quarnel::sprite
