/*
 * Base on which concrete layout groups build: it keeps the list of children to place and the size
 * totals of both axes, and answers the layout getters from those totals. A derived class reports
 * its totals through SetLayoutInputForAxis; until then they read as 0. The same totals serve the
 * parent's layout through the public getters and the derived class through the protected ones.
 */
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/ILayoutElement.h"

#include <vector>

namespace quarnel::platform {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The order is part of the meaning: GetAlignmentOnAxis derives column and row from the numeric
// value, so entries must stay in rows of three.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// Base of the groups that place their active children (those not ignoring
// layout). Children are anchored to the group's top-left corner.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    using Axis = RectTransform::Axis;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return total_[0].min; }
    float preferredWidth() const override { return total_[0].preferred; }
    float flexibleWidth() const override { return total_[0].flexible; }
    float minHeight() const override { return total_[1].min; }
    float preferredHeight() const override { return total_[1].preferred; }
    float flexibleHeight() const override { return total_[1].flexible; }

protected:
    RectTransform& rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    // Replaces the stored totals of one axis and leaves the other alone.
    void SetLayoutInputForAxis(float min, float preferred, float flexible, Axis axis);
    float totalMin(Axis axis) const { return total_[static_cast<int>(axis)].min; }
    float totalPreferred(Axis axis) const { return total_[static_cast<int>(axis)].preferred; }
    float totalFlexible(Axis axis) const { return total_[static_cast<int>(axis)].flexible; }
    // Offset from the group's leading edge (left or top) for content of the
    // given size without padding, following childAlignment.
    float GetStartOffset(Axis axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(Axis axis) const;
    static void SetChildAlongAxis(RectTransform& child, Axis axis, float position, float size);
    // Keeps the child's current size and changes its place alone.
    static void SetChildAlongAxis(RectTransform& child, Axis axis, float position);
    static float AxisValue(Vector2 v, Axis axis) { return axis == Axis::Horizontal ? v.x : v.y; }

private:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    // Pointers not owned here, rebuilt by CalculateLayoutInputHorizontal. Children added, removed
    // or switched on or off later are not reflected until it runs again.
    std::vector<RectTransform*> rectChildren_;
    // Index 0 is horizontal and 1 vertical; this must agree with the numeric values of Axis, which
    // are used as the index.
    Totals total_[2];
};

}  // namespace quarnel::platform
