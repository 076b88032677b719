/*
 * Declares the grid's settings and its four layout passes, which run as horizontal inputs, widths,
 * vertical inputs, then heights and positions.
 */
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace quarnel::platform {

// Places the children in cells of one size, filling rows (or columns) from
// a start corner.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
public:
    static constexpr std::string_view kTypeName = "GridLayoutGroup";
    // The numbers are saved in scene files and also split arithmetically: the remainder by 2 picks
    // right, the quotient picks lower. Keep them when editing.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    // Ignored when the constraint is Flexible; the layout treats values below 1 as 1.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel::platform
