#pragma once

#include "sprite/EColorPart.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// One palette entry: red, green, blue. The constructors and setters never
// store a 0 channel (it becomes 8); tinting clamps channels to 5..250.
class VasheColor {
public:
    static constexpr int COLOR_TABLE_SIZE = 256;
    static constexpr int COLOR_BASE = 25;
    static constexpr int COLOR_PART_SIZE = 16;

    VasheColor() = default;
    VasheColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);

    std::uint8_t r() const { return data[0]; }
    std::uint8_t g() const { return data[1]; }
    std::uint8_t b() const { return data[2]; }
    void setR(std::uint8_t value) { data[0] = NonZero(value); }
    void setG(std::uint8_t value) { data[1] = NonZero(value); }
    void setB(std::uint8_t value) { data[2] = NonZero(value); }

    // Copies bytes unchanged into destTable, which is remade with the
    // source's length when its length differs.
    static void Copy(const std::vector<VasheColor>& sourceTable, std::vector<VasheColor>& destTable);
    // Tints region colorPart of colorTable in place with that part's three
    // digits of the tint code; parts without digits are only clamped.
    static void Tint(std::vector<VasheColor>& colorTable, EColorPart colorPart, std::int32_t colorTint1,
                     std::int32_t colorTint2, std::int32_t colorTint3, std::int32_t colorTint4,
                     std::int32_t colorTint5);
    // Writes region colorPart of sourceTable, tinted by the digits, into the
    // same region of destTable; the source is left as it is.
    static void Tint(std::vector<VasheColor>& destTable, const std::vector<VasheColor>& sourceTable,
                     EColorPart colorPart, int tintR, int tintG, int tintB);

    // One channel tinted by one digit: old + (digit - 4) * COLOR_BASE, clamped to 5..250.
    static std::uint8_t TintChannel(std::uint8_t value, int digit);

    friend bool operator==(const VasheColor&, const VasheColor&) = default;

    std::array<std::uint8_t, 3> data{8, 8, 8};

private:
    static std::uint8_t NonZero(std::uint8_t value) { return value == 0 ? 8 : value; }
};

}  // namespace quarnel::sprite
