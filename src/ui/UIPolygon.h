#pragma once

#include "platform/ui/Graphic.h"

#include <functional>
#include <string_view>
#include <vector>

namespace quarnel {

// An attribute radar chart: six graded bands with white outlines and spokes,
// the attribute polygon (a translucent fill with a solid outline) and a disc
// at each of its corners. Setting the fields does not redraw: mark the
// graphic dirty to have it rebuilt.
class UIPolygon final : public platform::ComponentOf<UIPolygon, platform::Graphic> {
public:
    static constexpr std::string_view kTypeName = "UIPolygon";

    // Attribute polygon: outline width (clamped to 0 ... Size / 2 at every
    // build), sides, angle offset in degrees and one value per corner plus
    // one (the last always becomes a copy of the first).
    float Thickness = 1.5f;
    int Sides = 5;
    float Rotation = 270;
    std::vector<float> VerticesDistances = std::vector<float>(6, 0.0f);
    // The smaller of the rectangle's width and height, at every build.
    float Size = 6;

    // The bands and the discs.
    float BackgroundThickness = 1.5f;
    int BackgroundSides = 5;
    float BackgroundRotation = 270;
    // Distances of the band or disc being built.
    std::vector<float> BackgroundVerticesDistances = std::vector<float>(3, 0.0f);
    float BackgroundSize = 6;

    // Inner corner points of the attribute polygon, where the discs go: six,
    // or one per corner when there are more.
    std::vector<platform::Vector2> Dot = std::vector<platform::Vector2>(6);

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

    // A corner's point and its point an outline width closer to the centre.
    struct Corner {
        platform::Vector2 outer, inner;
    };

protected:
    void OnPopulateMesh(std::vector<platform::UIVertex>& quads) override;

private:
    using BandCornerVisit = std::function<void(int band, int j, const Corner& previous, const Corner& corner)>;
    void ForEachBandCorner(const BandCornerVisit& visit);
    // The layer's size from the rectangle, and its outline width within it.
    void MeasureLayer(float& size, float& thickness) const;
    void AddBands(std::vector<platform::UIVertex>& quads);
    void AddOutlines(std::vector<platform::UIVertex>& quads);
    void AddAttributes(std::vector<platform::UIVertex>& quads);
    void AddDiscs(std::vector<platform::UIVertex>& quads);
};

}  // namespace quarnel
