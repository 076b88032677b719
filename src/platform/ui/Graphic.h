#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UIVertex.h"

#include <functional>
#include <vector>

namespace quarnel::platform {

class Canvas;
class Texture2D;

// Base of everything a canvas draws. The geometry is a list of quads (four
// vertices each: top-left, top-right, bottom-right, bottom-left, drawn as the
// triangles 0-1-2 and 2-3-0) in local space, rebuilt when marked dirty or when
// the rectangle changed, then passed through the object's mesh effects.
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    Color color() const { return color_; }
    void setColor(Color color);
    // Extra tint applied when drawing (the renderer's colour), on top of the
    // vertex colours: widget state tints and fades use it so that the
    // graphic's own colour stays what scripts set.
    Color rendererColor() const { return rendererColor_; }
    void setRendererColor(Color tint) { rendererColor_ = tint; }
    float rendererAlpha() const { return rendererColor_.a; }
    void setRendererAlpha(float alpha) { rendererColor_.a = alpha; }
    bool raycastTarget = true;
    // Null draws with the default UI shader; a copied graphic shares it.
    const MaterialPtr& material() const { return material_; }
    void setMaterial(MaterialPtr material) { material_ = std::move(material); }

    RectTransform& rectTransform() const;
    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

    void SetVerticesDirty();
    virtual void SetLayoutDirty() {}
    void SetAllDirty();
    void RegisterDirtyVerticesCallback(std::function<void()> callback);

    // The quads after mesh effects, rebuilt when needed.
    const std::vector<UIVertex>& vertices();
    // The texture the quads sample; null draws plain colour.
    virtual const Texture2D* mainTexture() const { return nullptr; }

    // Accepted by every raycast filter up the tree (canvas groups included,
    // up to a canvas that sorts on its own). The event system has already
    // checked that the point lies inside the rectangle.
    virtual bool Raycast(Vector2 screenPoint) const;

    // UI graphics live on rectangles: a plain Transform is replaced at once.
    void Awake() override;
    void OnEnable() override { SetAllDirty(); }
    void OnDisable() override { SetAllDirty(); }

protected:
    // Fills the quads in local space. The default is the rectangle in colour.
    virtual void OnPopulateMesh(std::vector<UIVertex>& quads);
    // True when the built quads went stale for a reason of the graphic's own
    // (a text's glyph texture grew).
    virtual bool MeshOutdated() const { return false; }
    static void AddQuad(std::vector<UIVertex>& quads, Rect rect, Vector4 uv, Color32 color);

private:
    Color color_{1, 1, 1, 1};
    Color rendererColor_{1, 1, 1, 1};
    MaterialPtr material_;
    bool verticesDirty_ = true;
    Rect builtRect_;
    std::vector<UIVertex> vertices_;
    std::vector<std::function<void()>> dirtyVerticesCallbacks_;
};

}  // namespace quarnel::platform
