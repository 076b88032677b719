#pragma once

#include "platform/scene/Transform.h"

namespace quarnel::platform {

class ILayoutElement;

// Reads an object's size wishes from all its enabled layout elements: per
// property, the element with the highest priority that has an opinion wins
// (the largest value among equals).
class LayoutUtility {
public:
    using Axis = RectTransform::Axis;
    static float GetMinSize(const RectTransform& rect, Axis axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, Axis axis);
    static bool IgnoresLayout(const RectTransform& rect);

private:
    static float GetProperty(const RectTransform& rect, float (ILayoutElement::*property)() const, float fallback);
};

}  // namespace quarnel::platform
