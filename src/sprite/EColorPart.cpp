/*
 * Looks up a colour part's name in a table that must keep the enumeration's order.
 */
#include "sprite/EColorPart.h"

#include <array>
#include <string_view>

namespace quarnel::sprite {
namespace {

constexpr std::array<std::string_view, 15> NAMES = {
    "Helm",  "Hair",  "Skin",   "Clothes",    "Orna1", "Orna2", "Orna3",  "Orna4",
    "Boots", "Weapon", "WeaponOrna", "Wrist", "Eye",   "Cape",  "Shadow",
};

}  // namespace

std::string ColorPartName(int value) {
    if (value < 1 || value > static_cast<int>(NAMES.size())) return std::to_string(value);
    // Values start at 1 and the table at 0, so 2 reads entry 1, "Hair".
    return std::string(NAMES[static_cast<std::size_t>(value - 1)]);
}

}  // namespace quarnel::sprite
