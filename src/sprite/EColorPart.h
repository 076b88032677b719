#pragma once

#include <cstdint>
#include <string>

namespace quarnel::sprite {

// The sixteen tintable palette regions; region k covers palette indices
// 16k to 16k+15. Indices 0 to 15 belong to no part.
enum class EColorPart : std::int32_t {
    Helm = 1,
    Hair = 2,
    Skin = 3,
    Clothes = 4,
    Orna1 = 5,
    Orna2 = 6,
    Orna3 = 7,
    Orna4 = 8,
    Boots = 9,
    Weapon = 10,
    WeaponOrna = 11,
    Wrist = 12,
    Eye = 13,
    Cape = 14,
    Shadow = 15,
};

// The part's name ("Hair"); a value outside the enumeration reads as its number.
std::string ColorPartName(int value);

}  // namespace quarnel::sprite
