#include "ui/UIPolygon.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quarnel {
namespace {

using namespace platform;

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kBandCount = 6;
constexpr std::array<Color32, kBandCount> kBandColors{{
    {89, 171, 253, 255},
    {124, 198, 251, 255},
    {153, 213, 249, 255},
    {146, 200, 237, 255},
    {132, 203, 197, 255},
    {145, 207, 198, 255},
}};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kAttributeFill{0, 235, 235, 170};
constexpr Color32 kAttributeLine{4, 5, 255, 255};
// Spokes are drawn for this many corners of the outermost band.
constexpr int kSpokeCount = 5;
constexpr float kDiscDistance = 0.05f;
constexpr int kDiscSegments = 40;
constexpr float kDiscStepDegrees = 9;
constexpr Vector2 kCentre{0, 0};

float BandDistance(int band) { return 1.2f - 0.2f * static_cast<float>(band); }

// A point at `angle` degrees and signed radius `radius`; the radii are
// negative, so 270 degrees points straight up.
Vector2 Polar(float angle, float radius) {
    float radians = angle * kRadiansPerDegree;
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

using Corner = UIPolygon::Corner;

// Corner j of an n-sided polygon: its outer point and its point `inset`
// closer to the centre. An outline never reaches past the centre: a corner
// nearer than `inset` has its inner point at the centre.
Corner CornerOf(int j, int sides, float distance, float size, float rotation, float pivotX, float inset) {
    float angle = 360.0f / static_cast<float>(sides) * static_cast<float>(j) + rotation;
    float radius = -(pivotX * size * distance);
    float innerRadius = std::copysign(std::max(std::abs(radius) - inset, 0.0f), radius);
    return {Polar(angle, radius), Polar(angle, innerRadius)};
}

// The quad a-b-c-d, drawn as the triangles a-b-c and c-d-a.
void EmitQuad(std::vector<UIVertex>& quads, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color32 color) {
    quads.push_back({{a.x, a.y, 0}, color, {0, 1}});
    quads.push_back({{b.x, b.y, 0}, color, {1, 1}});
    quads.push_back({{c.x, c.y, 0}, color, {1, 0}});
    quads.push_back({{d.x, d.y, 0}, color, {0, 0}});
}

}  // namespace

void UIPolygon::OnPopulateMesh(std::vector<UIVertex>& quads) {
    AddBands(quads);
    AddOutlines(quads);
    AddAttributes(quads);
    AddDiscs(quads);
}

void UIPolygon::MeasureLayer(float& size, float& thickness) const {
    Rect r = rectTransform().rect();
    size = std::min(r.width, r.height);
    thickness = std::max(0.0f, std::min(thickness, size / 2));
}

// Every corner of every band, outermost first, with the corner before it
// (the centre before corner 0).
void UIPolygon::ForEachBandCorner(const BandCornerVisit& visit) {
    MeasureLayer(BackgroundSize, BackgroundThickness);
    if (BackgroundSides < 1) return;
    const float pivotX = rectTransform().pivot.x;
    for (int band = 0; band < kBandCount; ++band) {
        BackgroundVerticesDistances.assign(static_cast<std::size_t>(BackgroundSides) + 1, BandDistance(band));
        Corner previous{kCentre, kCentre};
        for (int j = 0; j <= BackgroundSides; ++j) {
            Corner corner = CornerOf(j, BackgroundSides, BackgroundVerticesDistances[j], BackgroundSize,
                                     BackgroundRotation, pivotX, BackgroundThickness);
            visit(band, j, previous, corner);
            previous = corner;
        }
    }
}

void UIPolygon::AddBands(std::vector<UIVertex>& quads) {
    ForEachBandCorner([&](int band, int, const Corner& previous, const Corner& corner) {
        EmitQuad(quads, previous.outer, corner.outer, kCentre, kCentre, kBandColors[band]);
    });
}

// Spokes go out from the first five corners of the outermost band, whatever
// the number of sides.
void UIPolygon::AddOutlines(std::vector<UIVertex>& quads) {
    ForEachBandCorner([&](int band, int j, const Corner& previous, const Corner& corner) {
        if (band == 0 && j < kSpokeCount) {
            EmitQuad(quads, {0.4f, -0.85f}, {corner.outer.x + 0.75f, corner.outer.y},
                     {corner.inner.x - 0.75f, corner.inner.y}, {-0.4f, 0.85f}, kWhite);
        }
        EmitQuad(quads, previous.outer, corner.outer, corner.inner, previous.inner, kWhite);
    });
}

void UIPolygon::AddAttributes(std::vector<UIVertex>& quads) {
    MeasureLayer(Size, Thickness);
    Dot.assign(std::max<std::size_t>(6, static_cast<std::size_t>(std::max(Sides, 0)) + 1), kCentre);
    if (Sides < 1) return;
    const std::size_t corners = static_cast<std::size_t>(Sides) + 1;
    // A list of the wrong length falls back to the outermost value everywhere.
    if (VerticesDistances.size() != corners) VerticesDistances.assign(corners, BandDistance(0));
    VerticesDistances.back() = VerticesDistances.front();
    const float pivotX = rectTransform().pivot.x;
    Corner previous{kCentre, kCentre};
    for (int i = 0; i <= Sides; ++i) {
        Corner corner = CornerOf(i, Sides, VerticesDistances[i], Size, Rotation, pivotX, Thickness);
        Dot[i] = corner.inner;
        EmitQuad(quads, previous.outer, corner.outer, kCentre, kCentre, kAttributeFill);
        EmitQuad(quads, previous.outer, corner.outer, corner.inner, previous.inner, kAttributeLine);
        previous = corner;
    }
}

void UIPolygon::AddDiscs(std::vector<UIVertex>& quads) {
    const float radius = -(rectTransform().pivot.x * BackgroundSize * kDiscDistance);
    for (Vector2 dot : Dot) {
        BackgroundVerticesDistances.assign(kDiscSegments + 1, kDiscDistance);
        Vector2 previous = dot;
        for (int j = 0; j <= kDiscSegments; ++j) {
            Vector2 point = dot + Polar(kDiscStepDegrees * static_cast<float>(j) + BackgroundRotation, radius);
            EmitQuad(quads, previous, point, dot, dot, kAttributeLine);
            previous = point;
        }
    }
}

void UIPolygon::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "raycastTarget", raycastTarget);
    ReadField(fields, "Thickness", Thickness);
    ReadField(fields, "Sides", Sides);
    ReadField(fields, "Rotation", Rotation);
    ReadField(fields, "VerticesDistances", VerticesDistances);
    ReadField(fields, "BackgroundThickness", BackgroundThickness);
    ReadField(fields, "BackgroundSides", BackgroundSides);
    ReadField(fields, "BackgroundRotation", BackgroundRotation);
    SetVerticesDirty();
}

void UIPolygon::WriteFields(nlohmann::json& fields) const {
    fields["raycastTarget"] = raycastTarget;
    fields["Thickness"] = Thickness;
    fields["Sides"] = Sides;
    fields["Rotation"] = Rotation;
    fields["VerticesDistances"] = VerticesDistances;
    fields["BackgroundThickness"] = BackgroundThickness;
    fields["BackgroundSides"] = BackgroundSides;
    fields["BackgroundRotation"] = BackgroundRotation;
}

}  // namespace quarnel
