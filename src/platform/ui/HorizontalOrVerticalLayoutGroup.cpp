/*
 * Measures and places children in a row or column, using the same two routines for both
 * directions. CalcAlongAxis combines the children's sizes into the group's own totals, and
 * SetChildrenAlongAxis later reads those totals back to divide the actual rectangle. Each handles
 * two cases: along the stacking axis sizes add up, across it every child is treated on its own.
 * The totals for an axis must therefore be calculated before its children are set.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include "platform/scene/JsonFields.h"
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

namespace quarnel::platform {

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child,
                                                                                          Axis axis) const {
    bool horizontal = axis == Axis::Horizontal;
    bool controlSize = horizontal ? childControlWidth : childControlHeight;
    bool forceExpand = horizontal ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes sizes{};
    // An uncontrolled child keeps its current size, so that serves as both minimum and preferred
    // and the child cannot be squeezed.
    if (!controlSize) {
        sizes.min = AxisValue(child.sizeDelta, axis);
        sizes.preferred = sizes.min;
        sizes.flexible = 0;
    } else {
        sizes.min = LayoutUtility::GetMinSize(child, axis);
        sizes.preferred = LayoutUtility::GetPreferredSize(child, axis);
        sizes.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children as well: their cell grows while they keep their size. A
    // larger weight of the child's own is kept.
    if (forceExpand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(Axis axis, bool isVertical) {
    float pad = static_cast<float>(axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float min = pad, preferred = pad, flexible = 0;
    // True when the measured axis crosses the stacking direction: a column measured horizontally,
    // or a row measured vertically.
    bool alongOtherAxis = isVertical ^ (axis == Axis::Vertical);
    for (RectTransform* child : rectChildren()) {
        ChildSizes s = GetChildSizes(*child, axis);
        if (alongOtherAxis) {
            // Across the stack the largest child decides, not the sum; children 50 and 70 wide
            // with padding 10 need 80.
            min = std::max(s.min + pad, min);
            preferred = std::max(s.preferred + pad, preferred);
            flexible = std::max(s.flexible, flexible);
        } else {
            min += s.min + spacing;
            preferred += s.preferred + spacing;
            flexible += s.flexible;
        }
    }
    // The loop added a spacing after each child, including the last. Children of 50 and 70 with
    // spacing 10 total 140, less 10 gives 130. An empty group has nothing to take off.
    if (!alongOtherAxis && !rectChildren().empty()) {
        min -= spacing;
        preferred -= spacing;
    }
    SetLayoutInputForAxis(min, std::max(min, preferred), flexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Axis axis, bool isVertical) {
    float size = AxisValue(rectTransform().size(), axis);
    bool controlSize = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    float pad = static_cast<float>(axis == Axis::Horizontal ? padding.horizontal() : padding.vertical());
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == Axis::Vertical);
    if (alongOtherAxis) {
        float innerSize = size - pad;
        for (RectTransform* child : rectChildren()) {
            ChildSizes s = GetChildSizes(*child, axis);
            // A flexible child fills the inner size, others stop at their preferred size. With
            // size 200, padding 20, minimum 50 and preferred 100, the result is 180 if flexible
            // and 100 if not. The inner max keeps the upper bound from falling below the minimum,
            // which std::clamp requires.
            float required = std::clamp(innerSize, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned within its cell: a cell of 180, a child
                // of 100 and an alignment of 0.5 shift it by 40.
                float offsetInCell = (required - AxisValue(child->sizeDelta, axis)) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float position = static_cast<float>(axis == Axis::Horizontal ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    float surplus = size - totalPreferred(axis);
    if (surplus > 0) {
        if (totalFlexible(axis) == 0) {
            // No child can absorb the surplus, so the whole stack is moved by the alignment.
            // Padding is taken off because the offset is asked for the content alone.
            position = GetStartOffset(axis, totalPreferred(axis) - pad);
        } else if (totalFlexible(axis) > 0) {
            // Surplus per unit of flexibility: 60 spare over a total of 3 gives 20, so a child
            // with weight 2 gains 40.
            flexibleMultiplier = surplus / totalFlexible(axis);
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. Otherwise the fraction says how far children grow from
    // minimum towards preferred: totals of 100 and 200 in a size of 150 give 0.5. Below the total
    // minimum it stays 0, so children keep their minimums and overflow the group.
    if (totalMin(axis) != totalPreferred(axis)) {
        minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
    }
    for (RectTransform* child : rectChildren()) {
        ChildSizes s = GetChildSizes(*child, axis);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            float offsetInCell = (childSize - AxisValue(child->sizeDelta, axis)) * alignment;
            SetChildAlongAxis(*child, axis, position + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so uncontrolled children remain
        // evenly spaced in expanded cells.
        position += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "spacing", spacing);
    ReadField(fields, "childControlWidth", childControlWidth);
    ReadField(fields, "childControlHeight", childControlHeight);
    ReadField(fields, "childForceExpandWidth", childForceExpandWidth);
    ReadField(fields, "childForceExpandHeight", childForceExpandHeight);
    ReadField(fields, "paddingLeft", padding.left);
    ReadField(fields, "paddingRight", padding.right);
    ReadField(fields, "paddingTop", padding.top);
    ReadField(fields, "paddingBottom", padding.bottom);
    int alignment = static_cast<int>(childAlignment);
    ReadField(fields, "childAlignment", alignment);
    // Holds the number within the nine anchor values before the cast.
    childAlignment = static_cast<TextAnchor>(std::clamp(alignment, 0, 8));
}

void HorizontalOrVerticalLayoutGroup::WriteFields(nlohmann::json& fields) const {
    fields["spacing"] = spacing;
    fields["childControlWidth"] = childControlWidth;
    fields["childControlHeight"] = childControlHeight;
    fields["childForceExpandWidth"] = childForceExpandWidth;
    fields["childForceExpandHeight"] = childForceExpandHeight;
    // Padding is stored as four flat keys, which must match the names in ReadFields.
    fields["paddingLeft"] = padding.left;
    fields["paddingRight"] = padding.right;
    fields["paddingTop"] = padding.top;
    fields["paddingBottom"] = padding.bottom;
    fields["childAlignment"] = static_cast<int>(childAlignment);
}

}  // namespace quarnel::platform
