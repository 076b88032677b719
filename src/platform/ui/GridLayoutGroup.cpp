/*
 * Lays out children in a grid of equal cells. The horizontal pass reports a width range and sets
 * child sizes; the vertical pass derives the row count, then places the children on both axes. The
 * constraint fixes the columns or the rows, or leaves both to what fits in the rectangle. The
 * order matters: the flexible row count reads the width that the horizontal pass has already
 * settled.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quarnel::platform {
namespace {

// Rounds up for non-negative counts: 7 children at 3 per row give 2 + 1 = 3 rows. Testing the
// remainder avoids adding to per, which would overflow when FitCount returns INT_MAX. Callers keep
// per at 1 or more.
int CeilDiv(int count, int per) { return count / per + (count % per > 0 ? 1 : 0); }

int FitCount(float available, float cell, float spacing) {
    // A step of zero or less would divide by zero or give a negative count, so the number of cells
    // is treated as unlimited.
    if (cell + spacing <= 0) return INT_MAX;
    // The last cell needs no spacing after it, so one spacing is added to the available length:
    // 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps float
    // rounding from losing a cell that fits exactly, and the result is at least 1 even in a tiny
    // rectangle.
    return std::max(1, static_cast<int>(std::floor((available + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, fixed);
    } else {
        // Prefers a roughly square grid, while the minimum stays at one column: 10 children give
        // ceil(3.16) = 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    auto pad = static_cast<float>(padding.horizontal());
    // Each column is counted with its spacing, then the one after the last column is taken off: 3
    // columns of 100 with spacing 10 need 330 - 10 = 320 plus padding.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1,
                          Axis::Horizontal);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int fixed = std::max(1, constraintCount);
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = fixed;
    } else {
        float width = rectTransform().size().x - static_cast<float>(padding.horizontal());
        minRows = CeilDiv(count, FitCount(width, cellSize.x, spacing.x));
    }
    float space = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(space, space, -1, Axis::Vertical);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    for (RectTransform* child : rectChildren()) {
        // With both anchors on the same point, sizeDelta is the child's full size and does not
        // vary with the parent's.
        child->anchorMin = child->anchorMax = {0, 1};
        child->sizeDelta = cellSize;
    }
}

// Positions are set in the vertical pass, once both sizes are known.
void GridLayoutGroup::SetLayoutVertical() {
    const auto& children = rectChildren();
    int count = static_cast<int>(children.size());
    // Also protects the clamps below, which need an upper bound of at least 1.
    if (count == 0) return;
    Vector2 size = rectTransform().size();
    int fixed = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixed;
        if (count > cellsX) cellsY = CeilDiv(count, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixed;
        if (count > cellsY) cellsX = CeilDiv(count, cellsY);
    } else {
        cellsX = FitCount(size.x - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
        cellsY = FitCount(size.y - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
    }
    // Splits the enum value into two flags: LowerRight is 3, so 3 % 2 = 1 means right and 3 / 2 =
    // 1 means lower.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        perMainAxis = cellsX;
        // Counts the cells really occupied, so that alignment moves the filled block and not the
        // empty capacity: 2 children with room for 5 columns make a block 2 wide.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
    }
    float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
    float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    float startX = GetStartOffset(Axis::Horizontal, requiredX);
    float startY = GetStartOffset(Axis::Vertical, requiredY);
    for (int i = 0; i < count; ++i) {
        int x = startAxis == StartAxis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis == StartAxis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors the index inside the occupied block, so in a block 3 wide column 0 becomes
        // column 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], Axis::Horizontal, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(*children[i], Axis::Vertical, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

void GridLayoutGroup::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "cellSize", cellSize);
    ReadField(fields, "spacing", spacing);
    // The enums travel as ints that start from the current values, so a field that leaves its int
    // untouched keeps the setting. Clamping afterwards stops a number outside the enum from being
    // stored; a corner of 7 becomes 3.
    int corner = static_cast<int>(startCorner), axis = static_cast<int>(startAxis), fixed = static_cast<int>(constraint);
    ReadField(fields, "startCorner", corner);
    ReadField(fields, "startAxis", axis);
    ReadField(fields, "constraint", fixed);
    ReadField(fields, "constraintCount", constraintCount);
    startCorner = static_cast<Corner>(std::clamp(corner, 0, 3));
    startAxis = static_cast<StartAxis>(std::clamp(axis, 0, 1));
    constraint = static_cast<Constraint>(std::clamp(fixed, 0, 2));
}

void GridLayoutGroup::WriteFields(nlohmann::json& fields) const {
    fields["cellSize"] = ToJson(cellSize);
    fields["spacing"] = ToJson(spacing);
    fields["startCorner"] = static_cast<int>(startCorner);
    fields["startAxis"] = static_cast<int>(startAxis);
    fields["constraint"] = static_cast<int>(constraint);
    fields["constraintCount"] = constraintCount;
}

}  // namespace quarnel::platform
