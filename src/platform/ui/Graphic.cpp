/*
 * Builds a graphic's quads on demand and decides whether a pointer hit counts. Changes just set a
 * flag and notify the registered callbacks; the next vertices() call refills the list through
 * OnPopulateMesh and hands it to the enabled mesh effects. Raycast and canvas() both climb the
 * parent chain from the graphic's own object.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/MeshEffect.h"

namespace quarnel::platform {

// The vertices, dirty flag and callbacks are left out, so a copy starts dirty, builds its own mesh
// and notifies none of the original's listeners.
Graphic::Graphic(const Graphic& other)
    : Component(other), raycastTarget(other.raycastTarget), color_(other.color_), rendererColor_(other.rendererColor_),
      material_(other.material_) {}

void Graphic::Awake() { gameObject()->UseRectTransform(); }

void Graphic::setColor(Color color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

RectTransform& Graphic::rectTransform() const { return gameObject()->UseRectTransform(); }

Canvas* Graphic::canvas() const {
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    // Iterates over a copy, because a callback that registers another one would grow the member
    // vector and invalidate the loop.
    auto callbacks = dirtyVerticesCallbacks_;
    for (const auto& callback : callbacks) callback();
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::RegisterDirtyVerticesCallback(std::function<void()> callback) {
    dirtyVerticesCallbacks_.push_back(std::move(callback));
}

const std::vector<UIVertex>& Graphic::vertices() {
    Rect current = rectTransform().rect();
    if (!verticesDirty_ && current == builtRect_ && !MeshOutdated()) return vertices_;
    // Cleared before the rebuild, so a SetVerticesDirty call made while populating survives and
    // causes another rebuild next time.
    verticesDirty_ = false;
    builtRect_ = current;
    vertices_.clear();
    OnPopulateMesh(vertices_);
    for (BaseMeshEffect* effect : gameObject()->GetComponents<BaseMeshEffect>()) {
        if (effect->enabled()) effect->ModifyMesh(vertices_);
    }
    return vertices_;
}

void Graphic::OnPopulateMesh(std::vector<UIVertex>& quads) {
    AddQuad(quads, rectTransform().rect(), {0, 0, 1, 1}, ToColor32(color_));
}

void Graphic::AddQuad(std::vector<UIVertex>& quads, Rect r, Vector4 uv, Color32 color) {
    quads.push_back({{r.x, r.yMax(), 0}, color, {uv.x, uv.w}});
    quads.push_back({{r.xMax(), r.yMax(), 0}, color, {uv.z, uv.w}});
    quads.push_back({{r.xMax(), r.y, 0}, color, {uv.z, uv.y}});
    quads.push_back({{r.x, r.y, 0}, color, {uv.x, uv.y}});
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    bool ignoreParentGroups = false;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        bool stopAfterThis = false;
        for (const auto& component : o->components()) {
            if (auto* c = dynamic_cast<Canvas*>(component.get()); c && c->enabled() && c->overrideSorting) {
                stopAfterThis = true;
            }
            auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(component.get());
            if (!filter || !component->enabled()) continue;
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
                // Skips just the canvas groups from here on; other filters further up are still
                // asked. The group that sets the flag is itself still checked below.
                if (ignoreParentGroups) continue;
                if (group->ignoreParentGroups) ignoreParentGroups = true;
            }
            if (!filter->IsRaycastLocationValid(screenPoint)) return false;
        }
        // Breaks after the component loop, so the remaining filters on the canvas's own object
        // still get their say.
        if (stopAfterThis) break;
    }
    return true;
}

}  // namespace quarnel::platform
