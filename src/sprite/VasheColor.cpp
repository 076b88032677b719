/*
 * Recolours 16-entry regions of a palette. The tint code is five integers whose decimal digits, in
 * groups of three, give the red, green and blue shift of one part. One Tint overload picks the
 * part's digits and passes its table as both source and destination to the other, which checks the
 * region in both tables before writing and shifts each channel through TintChannel.
 */
#include "sprite/VasheColor.h"

#include "platform/core/Error.h"

#include <string>

namespace quarnel::sprite {
namespace {

// 4 is the neutral digit, since TintChannel shifts by (digit - 4) * 25.
struct PartDigits {
    int r = 4, g = 4, b = 4;
};

// Digit(123456789, 5) divides by 100000 to get 1234 and returns 4.
int Digit(std::int32_t value, int power) {
    std::int32_t divisor = 1;
    for (int i = 0; i < power; ++i) divisor *= 10;
    return static_cast<int>((value / divisor) % 10);
}

// The three digits at 10^(high), 10^(high-1), 10^(high-2) of a tint integer.
PartDigits DigitsAt(std::int32_t value, int high) {
    return {Digit(value, high), Digit(value, high - 1), Digit(value, high - 2)};
}

// With 123456789 as t1, Helm gets 1, 2, 3, Hair 4, 5, 6 and Skin 7, 8, 9. Cape uses just the
// lowest three digits of t5.
PartDigits DigitsOf(EColorPart part, std::int32_t t1, std::int32_t t2, std::int32_t t3, std::int32_t t4,
                    std::int32_t t5) {
    switch (part) {
    case EColorPart::Helm: return DigitsAt(t1, 8);
    case EColorPart::Hair: return DigitsAt(t1, 5);
    case EColorPart::Skin: return DigitsAt(t1, 2);
    case EColorPart::Clothes: return DigitsAt(t2, 8);
    case EColorPart::Orna1: return DigitsAt(t2, 5);
    case EColorPart::Orna2: return DigitsAt(t2, 2);
    case EColorPart::Orna3: return DigitsAt(t3, 8);
    case EColorPart::Orna4: return DigitsAt(t3, 5);
    case EColorPart::Boots: return DigitsAt(t3, 2);
    case EColorPart::Weapon: return DigitsAt(t4, 8);
    case EColorPart::WeaponOrna: return DigitsAt(t4, 5);
    case EColorPart::Wrist: return DigitsAt(t4, 2);
    case EColorPart::Cape: return DigitsAt(t5, 2);
    default: return {};
    }
}

// First palette index of a region; regions outside the palette are refused
// rather than written past the table.
std::size_t RegionStart(EColorPart part, std::size_t tableSize) {
    auto value = static_cast<std::int32_t>(part);
    auto start = static_cast<std::size_t>(value) * VasheColor::COLOR_PART_SIZE;
    // Part value 2 covers entries 32 to 47. A negative value turns into a huge unsigned `start`,
    // so it is tested on its own.
    if (value < 0 || start + VasheColor::COLOR_PART_SIZE > tableSize) {
        throw platform::ArgumentError("colour part " + std::to_string(value) + " lies outside a palette of " +
                                      std::to_string(tableSize) + " entries");
    }
    return start;
}

}  // namespace

VasheColor::VasheColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) : data{NonZero(r), NonZero(g), NonZero(b)} {}

std::uint8_t VasheColor::TintChannel(std::uint8_t value, int digit) {
    // Computed as int so that nothing wraps: 100 with digit 9 gives 225, 240 with digit 6 gives
    // 290 and becomes 250, 20 with digit 3 gives -5 and becomes 5.
    int tinted = value + (digit - 4) * COLOR_BASE;
    if (tinted > 250) tinted = 250;
    if (tinted < 6) tinted = 5;
    return static_cast<std::uint8_t>(tinted);
}

void VasheColor::Copy(const std::vector<VasheColor>& sourceTable, std::vector<VasheColor>& destTable) {
    if (destTable.size() != sourceTable.size()) destTable.assign(sourceTable.size(), VasheColor());
    // Assigning `data` directly bypasses the constructor's zero replacement, so a 0 channel is
    // copied as 0.
    for (std::size_t i = 0; i < sourceTable.size(); ++i) destTable[i].data = sourceTable[i].data;
}

void VasheColor::Tint(std::vector<VasheColor>& colorTable, EColorPart colorPart, std::int32_t colorTint1,
                      std::int32_t colorTint2, std::int32_t colorTint3, std::int32_t colorTint4,
                      std::int32_t colorTint5) {
    PartDigits digits = DigitsOf(colorPart, colorTint1, colorTint2, colorTint3, colorTint4, colorTint5);
    // In place, tints add up: digit 5 applied twice raises a channel by 50, up to the clamp.
    Tint(colorTable, colorTable, colorPart, digits.r, digits.g, digits.b);
}

void VasheColor::Tint(std::vector<VasheColor>& destTable, const std::vector<VasheColor>& sourceTable,
                      EColorPart colorPart, int tintR, int tintG, int tintB) {
    std::size_t start = RegionStart(colorPart, sourceTable.size());
    // Called for its check alone, so a destination that is too small throws before any entry
    // changes.
    RegionStart(colorPart, destTable.size());
    for (std::size_t e = start; e < start + COLOR_PART_SIZE; ++e) {
        const auto source = sourceTable[e].data;
        destTable[e].data = {TintChannel(source[0], tintR), TintChannel(source[1], tintG),
                             TintChannel(source[2], tintB)};
    }
}

}  // namespace quarnel::sprite
