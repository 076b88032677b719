/*
 * Finds a canvas's place among its ancestors and fits a root canvas to the screen. ApplyScreen
 * derives the scale factor first, then writes size, position and scale to the rectangle from it,
 * overwriting whatever was set there. Disabled canvases above are passed over in both ancestor
 * walks.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"

#include <cmath>

namespace quarnel::platform {

bool Canvas::isRootCanvas() const {
    for (GameObject* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Keeps overwriting root on the way up, so the topmost enabled canvas wins; without one above,
    // the canvas is its own root.
    for (GameObject* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return root;
}

float Canvas::scaleFactor() const { return scaleFactor_; }

void Canvas::ApplyScreen(int screenWidth, int screenHeight) {
    auto w = static_cast<float>(screenWidth);
    auto h = static_cast<float>(screenHeight);
    scaleFactor_ = 1;
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        float logWidth = std::log2(w / referenceResolution.x);
        float logHeight = std::log2(h / referenceResolution.y);
        // For an 800 x 600 reference on a 1600 x 600 screen the logs are 1 and 0: match 0 gives
        // scale 2, match 1 gives 1, and 0.5 gives about 1.41.
        scaleFactor_ = std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
    }
    RectTransform& rt = gameObject()->UseRectTransform();
    rt.setScreenRoot(true);
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    // Size times scale is the screen again: at scale 2, 1600 x 600 pixels become 800 x 300 units.
    // The position is in unscaled pixels and centres the pivot.
    rt.sizeDelta = {w / scaleFactor_, h / scaleFactor_};
    rt.anchoredPosition = {w / 2, h / 2};
    rt.localScale = {scaleFactor_, scaleFactor_, 1};
    rt.localEulerAngles = {};
}

void Canvas::OnDisable() {
    if (auto* rt = dynamic_cast<RectTransform*>(&gameObject()->transform())) rt->setScreenRoot(false);
}

void Canvas::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "referenceResolution", referenceResolution);
    ReadField(fields, "matchWidthOrHeight", matchWidthOrHeight);
    ReadField(fields, "sortingOrder", sortingOrder);
    ReadField(fields, "overrideSorting", overrideSorting);
}

void Canvas::WriteFields(nlohmann::json& fields) const {
    fields["referenceResolution"] = ToJson(referenceResolution);
    fields["matchWidthOrHeight"] = matchWidthOrHeight;
    fields["sortingOrder"] = sortingOrder;
    fields["overrideSorting"] = overrideSorting;
}

}  // namespace quarnel::platform
