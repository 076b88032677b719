/*
 * Gathers the children a group has to place and does the arithmetic for placing them.
 * CalculateLayoutInputHorizontal has to run first, since it refills the child list; stored totals,
 * start offsets and child rectangles then build on that list, one axis at a time.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutUtility.h"

namespace quarnel::platform {

RectTransform& LayoutGroup::rectTransform() const { return gameObject()->UseRectTransform(); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (const auto& child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        auto* rect = dynamic_cast<RectTransform*>(&child->transform());
        if (rect && !LayoutUtility::IgnoresLayout(*rect)) rectChildren_.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, Axis axis) {
    total_[static_cast<int>(axis)] = {min, preferred, flexible};
}

float LayoutGroup::GetAlignmentOnAxis(Axis axis) const {
    // The enum runs row by row in threes: MiddleRight is 5, so the column is 5 % 3 = 2, giving
    // 1.0, and the row is 5 / 3 = 1, giving 0.5.
    int a = static_cast<int>(childAlignment);
    return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(Axis axis, float requiredSpaceWithoutPadding) const {
    float pad = static_cast<float>(axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float available = AxisValue(rectTransform().size(), axis);
    // With width 200, padding 10 on both sides and content 100, the surplus is 80, so UpperCenter
    // starts at 10 + 40 = 50. Content that is too large gives a negative surplus.
    float surplus = available - (requiredSpaceWithoutPadding + pad);
    float lead = static_cast<float>(axis == Axis::Horizontal ? padding.left : padding.top);
    return lead + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float position, float size) {
    if (axis == Axis::Horizontal) {
        child.anchorMin.x = child.anchorMax.x = 0;
        child.sizeDelta.x = size;
        child.anchoredPosition.x = position + size * child.pivot.x;
    } else {
        child.anchorMin.y = child.anchorMax.y = 1;
        child.sizeDelta.y = size;
        // Position counts down from the top while y points up, hence the minus: position 10, size
        // 20 and pivot 0.5 give -20.
        child.anchoredPosition.y = -(position + size * (1 - child.pivot.y));
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float position) {
    SetChildAlongAxis(child, axis, position, AxisValue(child.size(), axis));
}

}  // namespace quarnel::platform
