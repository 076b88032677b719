#pragma once

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarnel::platform {

// One corner of a UI quad: position in the graphic's local space (origin at
// its pivot), 8-bit colour and texture coordinate (0,0 = bottom-left).
struct UIVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv0;
};

inline std::uint8_t ToColorByte(float v) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
inline Color32 ToColor32(Color c) { return {ToColorByte(c.r), ToColorByte(c.g), ToColorByte(c.b), ToColorByte(c.a)}; }
inline Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
inline Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

}  // namespace quarnel::platform
