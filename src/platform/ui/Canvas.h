#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace quarnel::platform {

class RectTransform;

// A drawing layer. A root canvas (no enabled canvas above it) covers the
// screen: with a reference resolution it scales so that the reference size
// fits, blending between matching the width (0) and the height (1) in
// logarithmic space; without one (zero size) one unit is one pixel. A nested
// canvas with overrideSorting is sorted on its own by sortingOrder.
class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr std::string_view kTypeName = "Canvas";

    Vector2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Canvas units to screen pixels; 1 for nested canvases' own value.
    float scaleFactor() const;
    // Sizes and places a root canvas's rectangle over a screen.
    void ApplyScreen(int screenWidth, int screenHeight);
    void OnDisable() override;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    float scaleFactor_ = 1;
};

}  // namespace quarnel::platform
