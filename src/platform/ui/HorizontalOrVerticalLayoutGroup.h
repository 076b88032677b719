/*
 * Defines the shared row and column layout and the two concrete groups built on it. The concrete
 * classes differ in the isVertical flag they pass on; the measuring and placing lives in the base.
 * Each of the four layout passes maps to one call for one axis.
 */
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace quarnel::platform {

// Stacks the children along one axis with spacing; sizes them from their
// layout wishes when it controls their size, sharing surplus space by
// flexibility.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    // The control flags decide whether the group writes a child's size on that axis or just its
    // position.
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    // Force expand gives each child a flexibility of at least 1, so surplus space is shared even
    // among children that ask for none.
    bool childForceExpandHeight = true;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    // Here axis is the one being measured, while isVertical tells how the group stacks; comparing
    // them selects summing or taking the maximum.
    void CalcAlongAxis(Axis axis, bool isVertical);
    void SetChildrenAlongAxis(Axis axis, bool isVertical);

private:
    struct ChildSizes {
        // Minimum and preferred are lengths; flexible is a relative weight for sharing surplus.
        float min, preferred, flexible;
    };
    ChildSizes GetChildSizes(const RectTransform& child, Axis axis) const;
};

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static constexpr std::string_view kTypeName = "HorizontalLayoutGroup";
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(Axis::Horizontal, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(Axis::Vertical, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(Axis::Horizontal, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(Axis::Vertical, false); }
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static constexpr std::string_view kTypeName = "VerticalLayoutGroup";
    void CalculateLayoutInputHorizontal() override {
        // The base step comes before CalcAlongAxis goes through rectChildren(). The vertical pass
        // does not repeat it.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(Axis::Horizontal, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(Axis::Vertical, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(Axis::Horizontal, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(Axis::Vertical, true); }
};

}  // namespace quarnel::platform
