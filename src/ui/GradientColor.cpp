/*
 * Multiplies vertex colours by a vertical gradient, a horizontal one or both. ModifyMesh finds the
 * box around the vertices and the origin, Factor turns a vertex's place in it into a blend factor
 * through the curve, and Mix blends the two end colours. The field methods load and store the
 * settings as JSON.
 */
#include "ui/GradientColor.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel {

using platform::Color;

namespace {

Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

}  // namespace

// A box without extent on an axis puts every vertex at its start.
float GradientColor::Factor(float offset, float extent) const {
    // With extent 40 and offset 10 the curve is read at 0.25. The clamp keeps a curve that leaves
    // 0..1 from pushing Mix beyond its end colours.
    return extent > 0 ? std::clamp(curve.Evaluate(offset / extent), 0.0f, 1.0f) : 0.0f;
}

void GradientColor::ModifyMesh(std::vector<platform::UIVertex>& quads) {
    if (!isActiveAndEnabled() || quads.empty()) return;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const platform::UIVertex& v : quads) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    const float width = maxX - minX, height = maxY - minY;
    for (platform::UIVertex& v : quads) {
        const Color own = platform::ToColor(v.color);
        // Offsets run from the minimum, so factor 0 gives colorBottom here and colorLeft below.
        const Color vertical = Mix(colorBottom, colorTop, Factor(v.position.y - minY, height));
        const Color horizontal = Mix(colorLeft, colorRight, Factor(v.position.x - minX, width));
        switch (direction) {
        case Direction::Vertical: v.color = platform::ToColor32(own * vertical); break;
        case Direction::Horizontal: v.color = platform::ToColor32(own * horizontal); break;
        // The gradients multiply, alpha included: a white vertex with 0.5 from each gradient ends
        // at 0.25.
        case Direction::Both: v.color = platform::ToColor32(own * vertical * horizontal); break;
        }
    }
}

void GradientColor::ReadFields(const nlohmann::json& fields) {
    int d = static_cast<int>(direction);
    platform::ReadField(fields, "direction", d);
    // Numbers other than 0 and 1 all select Both.
    direction = d == 0 ? Direction::Vertical : d == 1 ? Direction::Horizontal : Direction::Both;
    platform::ReadField(fields, "colorTop", colorTop);
    platform::ReadField(fields, "colorBottom", colorBottom);
    platform::ReadField(fields, "colorLeft", colorLeft);
    platform::ReadField(fields, "colorRight", colorRight);
    // The current keys go in as the starting value, and the curve is rebuilt from what the list
    // holds after the read.
    std::vector<float> keys = curve.Flattened();
    platform::ReadField(fields, "curve", keys);
    curve = ResponseCurve::FromFlattened(keys);
    MarkGraphicDirty();
}

void GradientColor::WriteFields(nlohmann::json& fields) const {
    fields["direction"] = static_cast<int>(direction);
    fields["colorTop"] = platform::ToJson(colorTop);
    fields["colorBottom"] = platform::ToJson(colorBottom);
    fields["colorLeft"] = platform::ToJson(colorLeft);
    fields["colorRight"] = platform::ToJson(colorRight);
    fields["curve"] = curve.Flattened();
}

}  // namespace quarnel
