/*
 * Draws outlines by stacking shifted shadow copies of the original quads. Each class overrides
 * ModifyVertices and only chooses the offsets; the base then moves the copies behind the original.
 * The first `count` vertices stay the source for each copy, so copies are not copied again. The
 * classes with settings of their own read and write them after those of the base.
 */
#include "ui/OutlineEffects.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnel {

using platform::Vector2;

namespace {

// Copies at `samples` evenly turned points of a circle of `radius` (x, y).
template <class Append>
void AroundCircle(Vector2 radius, int samples, const Append& append) {
    // The angle starts at 0 and stops one step short of a full turn, so the first point isn't
    // repeated. Four samples give 0, 90, 180 and 270 degrees.
    for (int k = 0; k < samples; ++k) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(samples);
        append(Vector2{radius.x * std::cos(angle), radius.y * std::sin(angle)});
    }
}

}  // namespace

void Outline8::ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) {
    const Vector2 d = effectDistance;
    for (Vector2 offset : {Vector2{d.x, d.y}, Vector2{d.x, 0}, Vector2{d.x, -d.y}, Vector2{0, -d.y},
                           Vector2{-d.x, -d.y}, Vector2{-d.x, 0}, Vector2{-d.x, d.y}, Vector2{0, d.y}}) {
        AppendShadowCopy(quads, count, offset);
    }
}

void BoxOutline::ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) {
    // The lower bound keeps the divisions below away from zero, and the upper one limits the mesh:
    // 20 by 20 already makes 41 * 41 - 1 = 1680 copies.
    const int hx = std::clamp(halfSampleCountX, 1, kMaxHalfSampleCount);
    const int hy = std::clamp(halfSampleCountY, 1, kMaxHalfSampleCount);
    for (int i = -hx; i <= hx; ++i) {
        for (int j = -hy; j <= hy; ++j) {
            // The centre has no offset and would lie hidden right behind the original. With one
            // sample on each side this leaves 3 * 3 - 1 = 8 copies.
            if (i == 0 && j == 0) continue;
            AppendShadowCopy(quads, count,
                             {effectDistance.x * static_cast<float>(i) / static_cast<float>(hx),
                              effectDistance.y * static_cast<float>(j) / static_cast<float>(hy)});
        }
    }
}

void BoxOutline::ReadFields(const nlohmann::json& fields) {
    ModifiedShadow::ReadFields(fields);
    platform::ReadField(fields, "halfSampleCountX", halfSampleCountX);
    platform::ReadField(fields, "halfSampleCountY", halfSampleCountY);
}

void BoxOutline::WriteFields(nlohmann::json& fields) const {
    ModifiedShadow::WriteFields(fields);
    fields["halfSampleCountX"] = halfSampleCountX;
    fields["halfSampleCountY"] = halfSampleCountY;
}

void CircleOutline::ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) {
    // At least one ring is drawn, even for a count of zero or less.
    const int circles = std::max(circleCount, 1);
    for (int ring = 1; ring <= circles; ++ring) {
        const float share = static_cast<float>(ring) / static_cast<float>(circles);
        // With the defaults, ring 1 has 4 samples at half of effectDistance and ring 2 has 6 at
        // the full distance. A negative sampleIncrement can't bring a ring below one sample.
        const int samples = std::max(firstSample + (ring - 1) * sampleIncrement, 1);
        AroundCircle({effectDistance.x * share, effectDistance.y * share}, samples,
                     [&](Vector2 offset) { AppendShadowCopy(quads, count, offset); });
    }
}

void CircleOutline::ReadFields(const nlohmann::json& fields) {
    ModifiedShadow::ReadFields(fields);
    platform::ReadField(fields, "circleCount", circleCount);
    platform::ReadField(fields, "firstSample", firstSample);
    platform::ReadField(fields, "sampleIncrement", sampleIncrement);
}

void CircleOutline::WriteFields(nlohmann::json& fields) const {
    ModifiedShadow::WriteFields(fields);
    fields["circleCount"] = circleCount;
    fields["firstSample"] = firstSample;
    fields["sampleIncrement"] = sampleIncrement;
}

void CustomOutline::ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) {
    // Uses effectSize for both axes, so effectDistance has no influence on this outline.
    AroundCircle({effectSize, effectSize}, kDirections, [&](Vector2 offset) { AppendShadowCopy(quads, count, offset); });
}

void CustomOutline::ReadFields(const nlohmann::json& fields) {
    ModifiedShadow::ReadFields(fields);
    platform::ReadField(fields, "effectSize", effectSize);
}

void CustomOutline::WriteFields(nlohmann::json& fields) const {
    ModifiedShadow::WriteFields(fields);
    fields["effectSize"] = effectSize;
}

}  // namespace quarnel
