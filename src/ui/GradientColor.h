#pragma once

#include "platform/ui/MeshEffect.h"
#include "ui/ResponseCurve.h"

namespace quarnel {

// A vertex gradient over a graphic: top to bottom, left to right or both,
// multiplied into each vertex's own colour. The box it spans always holds
// the graphic's local origin.
class GradientColor final : public platform::ComponentOf<GradientColor, platform::BaseMeshEffect> {
public:
    static constexpr std::string_view kTypeName = "GradientColor";
    enum class Direction { Vertical = 0, Horizontal = 1, Both = 2 };

    Direction direction = Direction::Both;
    platform::Color colorTop{1, 1, 1, 1};
    platform::Color colorBottom{0, 0, 0, 1};
    platform::Color colorLeft{1, 0, 0, 1};
    platform::Color colorRight{0, 0, 1, 1};
    ResponseCurve curve = ResponseCurve::Linear();

    void ModifyMesh(std::vector<platform::UIVertex>& quads) override;
    // Applies the gradient again (after changing its settings).
    void Refresh() { MarkGraphicDirty(); }

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    float Factor(float offset, float extent) const;
};

}  // namespace quarnel
