/*
 * Builds shadows and outlines by appending recoloured copies of a graphic's vertices and then
 * rotating the list so the copies come first. Changing an effect's state marks the graphic's
 * vertices dirty.
 */
#include "platform/ui/MeshEffect.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace quarnel::platform {

Graphic* BaseMeshEffect::graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }

void BaseMeshEffect::MarkGraphicDirty() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::AppendShadowCopy(std::vector<UIVertex>& quads, std::size_t count, Vector2 offset) const {
    Color32 shadow = ToColor32(effectColor);
    for (std::size_t i = 0; i < count; ++i) {
        // Copied out by value because push_back may move the vector's storage and leave a
        // reference dangling.
        UIVertex v = quads[i];
        v.position.x += offset.x;
        v.position.y += offset.y;
        std::uint8_t alpha = shadow.a;
        // Both alphas are 0 to 255, so 128 on 128 gives 16384 / 255 = 64; the product is formed in
        // int and cannot overflow.
        if (useGraphicAlpha) alpha = static_cast<std::uint8_t>((alpha * v.color.a) / 255);
        v.color = {shadow.r, shadow.g, shadow.b, alpha};
        quads.push_back(v);
    }
}

// The copies go first so the original draws on top of them.
void Shadow::ModifyMesh(std::vector<UIVertex>& quads) {
    std::size_t count = quads.size();
    AppendShadowCopy(quads, count, effectDistance);
    std::rotate(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(count), quads.end());
}

void Outline::ModifyMesh(std::vector<UIVertex>& quads) {
    // Taken once before appending, so all four copies come from the original vertices and not from
    // earlier copies; the list ends up five times as long.
    std::size_t count = quads.size();
    Vector2 d = effectDistance;
    for (Vector2 offset : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}}) {
        AppendShadowCopy(quads, count, offset);
    }
    std::rotate(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(count), quads.end());
}

}  // namespace quarnel::platform
