/*
 * Checks the arithmetic of rectangles, canvas scaling and layout groups against positions worked
 * out by hand. Tests build a canvas, hang rectangles below it, trigger a layout pass and compare
 * corners in screen pixels, with y growing upwards. The pass is either CanvasUpdate::Run for the
 * scene or LayoutRebuilder for one group. Canvas and group settings are plain fields, so most
 * changes to them are followed by a new pass before the result is read.
 */
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

class LayoutTest : public ::testing::Test {
protected:
    // The screen size is static and outlives a test, so it is set again each time; the scaling
    // test leaves it at 2400 by 1200.
    void SetUp() override { Screen::SetSize(800, 600); }

    // Without a reference resolution one canvas unit is one pixel. The pass at the end gives the
    // root its size, which children with anchors are measured against.
    GameObject& MakeCanvas(Vector2 reference = {}, float match = 0) {
        GameObject& root = scene.CreateObject("Canvas");
        auto* canvas = root.AddComponent<Canvas>();
        canvas->referenceResolution = reference;
        canvas->matchWidthOrHeight = match;
        CanvasUpdate::Run(scene);
        return root;
    }
    // The pivot keeps its default, the centre. Tests that want another one set it on the returned
    // rectangle before they check positions.
    RectTransform& Child(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta,
                         Vector2 position = {}) {
        GameObject& o = scene.CreateObject(name, &parent);
        RectTransform& rt = o.UseRectTransform();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = sizeDelta;
        rt.anchoredPosition = position;
        return rt;
    }

    Scene scene;
};

// Corner 0 is bottom-left and corner 2 top-right; these two opposite corners fix an unrotated
// rectangle.
void ExpectCorners(const RectTransform& rt, Rect expected) {
    auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, expected.x, 1e-3);
    EXPECT_NEAR(c[0].y, expected.y, 1e-3);
    EXPECT_NEAR(c[2].x, expected.xMax(), 1e-3);
    EXPECT_NEAR(c[2].y, expected.yMax(), 1e-3);
}

TEST_F(LayoutTest, AnchoredAndStretchedRectanglesOnAPixelCanvas) {
    GameObject& root = MakeCanvas();
    CanvasUpdate::Run(scene);
    ExpectCorners(root.UseRectTransform(), {0, 0, 800, 600});

    // Point anchors at the top-right corner, pivot at the centre, moved left.
    RectTransform& badge = Child(root, "Badge", {1, 1}, {1, 1}, {100, 50}, {-60, -40});
    // The pivot lands at (800 - 60, 600 - 40) = (740, 560), and half the size, (50, 25), is taken
    // off to reach the bottom-left corner.
    ExpectCorners(badge, {690, 535, 100, 50});

    // Stretched with 10-unit insets: the size follows the parent.
    RectTransform& panel = Child(root, "Panel", {0, 0}, {1, 1}, {-20, -20});
    ExpectCorners(panel, {10, 10, 780, 580});

    // Bottom strip inside the panel, pivot at bottom-left.
    RectTransform& strip = Child(*panel.gameObject(), "Strip", {0, 0}, {1, 0}, {0, 30});
    // With the default pivot the strip would be centred on the panel's bottom edge at y = 10 and
    // reach from -5 to 25.
    strip.pivot = {0, 0};
    ExpectCorners(strip, {10, 10, 780, 30});

    // For stretched anchors sizeDelta is the difference from the parent's width, so 100 wide
    // inside 780 is stored as -680.
    strip.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(strip.sizeDelta.x, -680);
    EXPECT_FLOAT_EQ(strip.rect().width, 100);
}

TEST_F(LayoutTest, LocalPositionFollowsAnchorsAndMovesTheAnchoredPosition) {
    GameObject& root = MakeCanvas();
    CanvasUpdate::Run(scene);
    RectTransform& box = Child(root, "Box", {0, 0}, {0, 0}, {100, 100}, {50, 50});
    // Local positions count from the parent's pivot, here the canvas centre (400, 300), while the
    // anchored position counts from the anchor in the corner: 50 - 400 = -350 and 50 - 300 = -250.
    EXPECT_EQ(box.LocalPosition(), (Vector3{-350, -250, 0}));
    box.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(box.anchoredPosition, (Vector2{400, 300}));
}

TEST_F(LayoutTest, ReferenceResolutionScalesTheCanvas) {
    Screen::SetSize(1600, 1200);
    GameObject& root = MakeCanvas({800, 600}, 0);
    CanvasUpdate::Run(scene);
    auto* canvas = root.GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // The canvas is measured in its own units, 1600 / 2 by 1200 / 2, while the corners of its
    // children are in screen pixels.
    EXPECT_EQ(root.UseRectTransform().size(), (Vector2{800, 600}));
    RectTransform& full = Child(root, "Full", {0, 0}, {1, 1}, {0, 0});
    ExpectCorners(full, {0, 0, 1600, 1200});

    // Wider screen, matching height: scale from the heights only.
    Screen::SetSize(2400, 1200);
    // The ratios are now 2400 / 800 = 3 and 1200 / 600 = 2. Matching the height picks 2, so the
    // canvas becomes 2400 / 2 = 1200 units wide.
    canvas->matchWidthOrHeight = 1;
    CanvasUpdate::Run(scene);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_EQ(root.UseRectTransform().size(), (Vector2{1200, 600}));
    // Halfway in log space between 3 (width) and 2 (height).
    canvas->matchWidthOrHeight = 0.5f;
    CanvasUpdate::Run(scene);
    // The scale is the geometric mean, sqrt(3 * 2), about 2.449; a plain average would give 2.5.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(6.0f), 1e-4);
}

// The object above has a rectangle shifted by (37, 11) but no canvas, so the one below it is still
// a root canvas and must not inherit that shift.
TEST_F(LayoutTest, RootCanvasCoversTheScreenWhateverRectangleLiesAbove) {
    GameObject& ui = scene.CreateObject("UI");
    RectTransform& uiRect = ui.UseRectTransform();
    uiRect.anchoredPosition = {37, 11};
    GameObject& loading = scene.CreateObject("UILoading", &ui);
    loading.AddComponent<Canvas>();
    CanvasUpdate::Run(scene);
    ExpectCorners(loading.UseRectTransform(), {0, 0, 800, 600});
    RectTransform& bar = Child(loading, "Bar", {0, 0}, {1, 0}, {0, 20});
    bar.pivot = {0.5f, 0};
    ExpectCorners(bar, {0, 0, 800, 20});
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndSharesFlexibleSpace) {
    GameObject& root = MakeCanvas();
    RectTransform& column = Child(root, "Column", {0, 0}, {0, 0}, {200, 300});
    column.pivot = {0, 0};
    auto* group = column.gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {5, 5, 10, 10};
    group->spacing = 4;
    // With forced expansion off, spare height goes only to rows that ask for it, which is the
    // third one alone.
    group->childForceExpandHeight = false;
    RectTransform* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = &Child(*column.gameObject(), "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
        auto* element = rows[i]->gameObject()->AddComponent<LayoutElement>();
        element->preferredHeightValue = 40;
        if (i == 2) element->flexibleHeightValue = 1;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    // Width: 200 - 10 padding. Heights: 40, 40, and the rest of 300 - 20 - 8 - 80.
    for (RectTransform* row : rows) EXPECT_FLOAT_EQ(row->rect().width, 190);
    EXPECT_FLOAT_EQ(rows[0]->rect().height, 40);
    EXPECT_FLOAT_EQ(rows[2]->rect().height, 192);
    // Rows are placed from the top: 300 - 10 padding - 40 = 250, then 250 - 4 - 40 = 206, then 206
    // - 4 - 192 = 10, which is just the bottom padding.
    ExpectCorners(*rows[0], {5, 250, 190, 40});
    ExpectCorners(*rows[1], {5, 206, 190, 40});
    ExpectCorners(*rows[2], {5, 10, 190, 192});
}

TEST_F(LayoutTest, HorizontalGroupWithoutControlAlignsFixedChildren) {
    GameObject& root = MakeCanvas();
    RectTransform& bar = Child(root, "Bar", {0, 0}, {0, 0}, {300, 100});
    bar.pivot = {0, 0};
    auto* group = bar.gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control and expansion both off, the group only positions its children and leaves their
    // sizes as they are.
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::MiddleCenter;
    group->spacing = 10;
    RectTransform& a = Child(*bar.gameObject(), "A", {}, {}, {50, 20});
    RectTransform& b = Child(*bar.gameObject(), "B", {}, {}, {70, 40});
    GameObject& hidden = *Child(*bar.gameObject(), "Hidden", {}, {}, {500, 500}).gameObject();
    // An inactive child takes neither width nor spacing; otherwise its 500 units would show in the
    // preferred width.
    hidden.SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    // Content 50 + 10 + 70 = 130 centred in 300.
    ExpectCorners(a, {85, 40, 50, 20});
    ExpectCorners(b, {145, 30, 70, 40});
    EXPECT_FLOAT_EQ(group->preferredWidth(), 130);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    GameObject& root = MakeCanvas();
    RectTransform& grid = Child(root, "Grid", {0, 1}, {0, 1}, {230, 500});
    grid.pivot = {0, 1};
    auto* layout = grid.gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Child(*grid.gameObject(), "Cell", {}, {}, {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Two columns fit in 230; the grid's top-left is (0, 600).
    ExpectCorners(*cells[0], {0, 550, 100, 50});
    ExpectCorners(*cells[1], {110, 550, 100, 50});
    ExpectCorners(*cells[2], {0, 495, 100, 50});
    ExpectCorners(*cells[4], {0, 440, 100, 50});
    EXPECT_FLOAT_EQ(layout->preferredHeight(), 160);

    layout->startCorner = GridLayoutGroup::Corner::UpperRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Only the fill direction is mirrored. The block of two columns stays at the left, so the
    // first cell is at 110 and not flush with the grid's right edge, which would be 130.
    ExpectCorners(*cells[0], {110, 550, 100, 50});
}

TEST_F(LayoutTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
    GameObject& root = MakeCanvas();
    RectTransform& list = Child(root, "List", {0, 1}, {1, 1}, {0, 0});
    // A pivot on the top edge keeps that edge in place, so the list grows downwards as items are
    // added.
    list.pivot = {0.5f, 1};
    auto* group = list.gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 2;
    auto* fitter = list.gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) {
        auto* element = Child(*list.gameObject(), "Item", {}, {}, {}).gameObject()->AddComponent<LayoutElement>();
        element->preferredHeightValue = 30;
    }
    CanvasUpdate::Run(scene);
    // The fitter sets only the height; the width still comes from the anchors stretched across the
    // canvas.
    EXPECT_FLOAT_EQ(list.rect().height, 4 * 30 + 3 * 2);
    EXPECT_FLOAT_EQ(list.rect().width, 800);

    Child(*list.gameObject(), "Late", {}, {}, {}).gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 10;
    // The height is read right after this call with no CanvasUpdate::Run in between, so marking
    // the fitter dirty must be enough for rect() to include the late item.
    fitter->SetDirty();
    EXPECT_FLOAT_EQ(list.rect().height, 4 * 30 + 10 + 4 * 2);
}

}  // namespace
}  // namespace quarnel::platform
