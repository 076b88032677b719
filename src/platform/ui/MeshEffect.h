#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIVertex.h"

#include <vector>

namespace quarnel::platform {

class Graphic;

// Base of the effects that rework a graphic's quads after it built them
// (shadows, outlines, gradients, letter spacing...). Effects run in component
// order.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<UIVertex>& quads) = 0;

    Graphic* graphic() const;
    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    // Call after changing the effect's settings.
    void MarkGraphicDirty() const;
};

// A copy of the quads drawn behind them, moved by effectDistance in
// effectColor.
class Shadow : public ComponentOf<Shadow, BaseMeshEffect> {
public:
    static constexpr std::string_view kTypeName = "Shadow";

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    // Multiply the effect's alpha by each vertex's own alpha.
    bool useGraphicAlpha = true;

    void ModifyMesh(std::vector<UIVertex>& quads) override;

protected:
    // Appends a shifted, recoloured copy of quads[0, count) to `quads`.
    void AppendShadowCopy(std::vector<UIVertex>& quads, std::size_t count, Vector2 offset) const;
};

// Four shadow copies, one towards each diagonal.
class Outline : public ComponentOf<Outline, Shadow> {
public:
    static constexpr std::string_view kTypeName = "Outline";

    void ModifyMesh(std::vector<UIVertex>& quads) override;
};

}  // namespace quarnel::platform
