/*
 * Checks a scroll view that comes to rest on whole cells, whether it is moved by calls or by
 * swipes. The fixture builds the view while inactive and then activates it, so that the snap wakes
 * with its cells in place, and attaches recorders for releases and finished moves. Snap calls ease
 * the content over 200 ms and need frames to arrive, which Settle supplies; MoveToIndex jumps at
 * once. Cell n rests at a content x of -200 * n, so the tests compare offset, index and the name
 * of the cell in view. The last test wakes a snap from a scene file instead.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UIComponents.h"
#include "ui/UIComponents.h"
#include "ui/UIScrollSnap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

using namespace platform;
using Fixture = platform::testing::UiFixture;

// A view one cell wide (200 x 150, bottom-left at (100, 100)) over a row of
// five 200-wide cells named "Cell 0" to "Cell 4".
class UIScrollSnapTest : public Fixture {
protected:
    void SetUp() override { Build(0, false); }

    void Build(int startingIndex, bool wrap) {
        // Tests call Build again after SetUp, so the older view has to go before another of the
        // same name is made. The three recorders at the end of the class are not emptied and carry
        // on across builds.
        if (GameObject* old = scene().Find("Snap")) scene().DestroyImmediate(*old);
        GameObject& view = Box("Snap", {100, 100, 200, 150});
        // An inactive view keeps its components from waking. The snap thus wakes at
        // SetActive(true) below, with the cells, startingIndex and wrapAround set; on an active
        // object it would wake inside AddComponent, before the two settings are made.
        view.SetActive(false);
        view.AddComponent<Image>();
        view.AddComponent<RectMask2D>();
        group = view.AddComponent<CanvasGroup>();
        scroll = view.AddComponent<ScrollRect>();
        scroll->vertical = false;
        scroll->inertia = false;
        RectTransform& content = scene().CreateObject("Content", &view).UseRectTransform();
        content.anchorMin = content.anchorMax = content.pivot = {0, 1};
        // The width is left at 0 for the snap to set on waking: five cells of 200 make 1000.
        content.sizeDelta = {0, 150};
        auto* grid = content.gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 150};
        grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 1;
        for (int k = 0; k < 5; ++k) AddCell("Cell " + std::to_string(k), content.gameObject());
        scroll->content = &content;
        snap = view.AddComponent<UIScrollSnap>();
        snap->startingIndex = startingIndex;
        snap->wrapAround = wrap;
        view.SetActive(true);
        snap->onRelease.AddListener([this](int cell) { released.push_back(cell); });
        snap->onLerpComplete.AddListener([this] { ++completed; });
        // The 7 comes back as `kind` when a move ends, which lets a test check that the number is
        // passed through.
        snap->SetOnLerpComplete([this](int current, int kind) { settled.emplace_back(current, kind); }, 7);
        Layout();
    }
    LayoutElement& AddCell(const std::string& name, GameObject* parent) {
        GameObject& cell = scene().CreateObject(name, parent);
        cell.UseRectTransform();
        cell.AddComponent<Image>();
        return *cell.AddComponent<LayoutElement>();
    }
    RectTransform& content() { return *scroll->content.get(); }
    float contentX() { return content().anchoredPosition.x; }
    // The cell standing at the view's left edge.
    std::string CellInView() {
        // cellIndex() is a place among the content's children as they stand now. Wrapping reorders
        // the children, so it can differ from CurrentIndex(), which keeps to the cell's own
        // number.
        return content().gameObject()->children().at(static_cast<std::size_t>(snap->cellIndex()))->name();
    }
    void Settle() {
        // The wait is limited to 50 frames of 0.05 s, 2.5 s in all, so a move that does not end
        // fails the test instead of hanging it.
        for (int i = 0; i < 50 && snap->isLerping(); ++i) Frame(0.05f);
        ASSERT_FALSE(snap->isLerping());
    }
    // A finger moving `dx` past the drag threshold, `frame` seconds after the last frame.
    void Swipe(float dx, float frame) {
        Frame(frame);
        constexpr int kFinger = 0;
        // The first 20 units go the way of the swipe and use up the drag threshold, so `dx` counts
        // from a drag already begun: for -12 the finger goes from 200 to 180 to 168. All four
        // pointer events fall within one frame, whose length therefore decides the speed.
        const float step = dx < 0 ? -20.0f : 20.0f;
        eventSystem->PointerDown(kFinger, {200, 170});
        eventSystem->PointerMove(kFinger, {200 + step, 170});
        eventSystem->PointerMove(kFinger, {200 + step + dx, 170});
        eventSystem->PointerUp(kFinger, {200 + step + dx, 170});
    }

    CanvasGroup* group = nullptr;
    ScrollRect* scroll = nullptr;
    UIScrollSnap* snap = nullptr;
    std::vector<int> released;
    int completed = 0;
    std::vector<std::pair<int, int>> settled;
};

TEST_F(UIScrollSnapTest, TheWakeSizesTheContentAndJumpsToTheStartingCell) {
    EXPECT_FLOAT_EQ(content().size().x, 1000);
    EXPECT_FLOAT_EQ(contentX(), 0);
    EXPECT_EQ(snap->LayoutElementCount(), 5);
    Build(3, false);
    EXPECT_EQ(snap->cellIndex(), 3);
    EXPECT_EQ(snap->CurrentIndex(), 3);
    EXPECT_FLOAT_EQ(contentX(), -600);
    EXPECT_FALSE(snap->isLerping());
}

TEST_F(UIScrollSnapTest, AMoveEasesOverItsTimeWithInputBlockedThenTellsTheListeners) {
    snap->SnapToNext();
    // onRelease gives the target as soon as the move starts, while the completion callbacks wait
    // for the arrival 0.2 s later.
    EXPECT_EQ(released, (std::vector<int>{1}));
    EXPECT_FALSE(group->blocksRaycasts);
    Frame(0.1f);
    EXPECT_NEAR(contentX(), -100, 1e-3) << "halfway through 200 ms";
    EXPECT_EQ(completed, 0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(contentX(), -200);
    EXPECT_FALSE(snap->isLerping());
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(settled, (std::vector<std::pair<int, int>>{{1, 7}}));
}

TEST_F(UIScrollSnapTest, WithoutWrappingATargetPastTheEndIsRefusedButStillReleasedAndEasedBack) {
    snap->MoveToIndex(4);
    // Cell 4 rests at -800, so the content is put 10 units off to leave a distance for the refused
    // snap to ease back.
    content().anchoredPosition.x = -790;
    snap->SnapToIndex(5);
    EXPECT_EQ(snap->cellIndex(), 4);
    EXPECT_EQ(released, (std::vector<int>{4, 4}));
    Settle();
    EXPECT_FLOAT_EQ(contentX(), -800);
    snap->SnapToPrev();
    // The refusal comes while the move to cell 3 is still running, and must not change that
    // target.
    snap->SnapToIndex(-1);
    Settle();
    EXPECT_EQ(snap->cellIndex(), 3);
}

TEST_F(UIScrollSnapTest, WrappingAroundStepsForeverWhileTheCellsRotate) {
    Build(0, true);
    std::vector<int> current;
    // Seven steps over five cells pass the end once, going from 4 to 0 and stopping at 2. The four
    // steps back then visit 1, 0, 4 and 3, passing the start.
    for (int step = 0; step < 7; ++step) {
        SCOPED_TRACE(step);
        snap->SnapToNext();
        Settle();
        current.push_back(snap->CurrentIndex());
        EXPECT_EQ(CellInView(), "Cell " + std::to_string(snap->CurrentIndex())) << "the view shows the current cell";
        EXPECT_FLOAT_EQ(contentX(), -200.0f * snap->cellIndex());
    }
    EXPECT_EQ(current, (std::vector<int>{1, 2, 3, 4, 0, 1, 2}));
    for (int step = 0; step < 4; ++step) {
        snap->SnapToPrev();
        Settle();
        EXPECT_EQ(CellInView(), "Cell " + std::to_string(snap->CurrentIndex()));
    }
    EXPECT_EQ(snap->CurrentIndex(), 3) << "backwards past cell 0";
}

// Slow swipes (a 0.5 s frame) move by distance: 4 % of a cell eases back,
// 6 % steps; a quick one (a 1/60 s frame, 20 units: 1.2 units per ms) steps
// whatever the distance. The neighbour is the way the finger went.
TEST_F(UIScrollSnapTest, SwipesStepByDistanceOrSpeed) {
    const struct {
        const char* name;
        float dx, frame;
        int cell;
    } cases[] = {
        {"slow 4 %", -8, 0.5f, 0},
        {"slow 6 %", -12, 0.5f, 1},
        {"quick and short", -4, 1.0f / 60, 1},
        {"slow 6 % the other way, at the start", 12, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0, false);
        // In the last case the finger goes right, towards a cell before cell 0. Without wrapping
        // there is none, so the view eases back even though 12 of 200 units is enough for a step.
        Swipe(c.dx, c.frame);
        EXPECT_TRUE(snap->isLerping());
        Settle();
        EXPECT_EQ(snap->cellIndex(), c.cell);
        EXPECT_FLOAT_EQ(contentX(), -200.0f * c.cell);
    }
}

TEST_F(UIScrollSnapTest, MoveToIndexJumpsWithoutTellingTheScript) {
    snap->MoveToIndex(2);
    EXPECT_FLOAT_EQ(contentX(), -400);
    EXPECT_FALSE(snap->isLerping());
    // A jump still reports its cell through onRelease, but neither completion callback runs, not
    // even after the next frame.
    EXPECT_EQ(released, (std::vector<int>{2}));
    Frame();
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(completed, 0);
    snap->MoveToIndex(9);
    EXPECT_EQ(snap->cellIndex(), 2);
}

TEST_F(UIScrollSnapTest, CellsComeAndGoAtBothEndsWithoutTheViewJumping) {
    snap->MoveToIndex(1);
    LayoutElement& front = AddCell("Front", canvasObject);
    snap->UnshiftLayoutElement(&front);
    EXPECT_EQ(snap->LayoutElementCount(), 6);
    // The cell put in front pushes Cell 1 from place 1 to place 2. The index and the offset have
    // to follow together, from -200 to -400, or the view would suddenly show Cell 0.
    EXPECT_EQ(snap->cellIndex(), 2);
    EXPECT_EQ(snap->CurrentIndex(), 2);
    EXPECT_FLOAT_EQ(contentX(), -400);
    EXPECT_EQ(CellInView(), "Cell 1");
    EXPECT_FLOAT_EQ(content().size().x, 1200);

    snap->ShiftLayoutElement();
    // The count drops at once, while the removed object itself lives on until the frame ends.
    EXPECT_EQ(snap->LayoutElementCount(), 5);
    EXPECT_EQ(snap->cellIndex(), 1);
    EXPECT_FLOAT_EQ(contentX(), -200);
    EXPECT_EQ(CellInView(), "Cell 1");
    Frame();
    EXPECT_EQ(scene().Find("Front"), nullptr) << "destroyed at the end of the frame";

    snap->PushLayoutElement(&AddCell("Back", canvasObject));
    EXPECT_EQ(content().gameObject()->children().back()->name(), "Back");
    EXPECT_FLOAT_EQ(content().size().x, 1200);
    snap->MoveToIndex(5);
    snap->PopLayoutElement();
    EXPECT_EQ(snap->LayoutElementCount(), 5);
    EXPECT_EQ(snap->cellIndex(), 4) << "the last cell went, so the target steps back";
    // The place at -1000 went with the cell, so the content eases back by one cell width.
    Settle();
    EXPECT_FLOAT_EQ(contentX(), -800);
    snap->MoveToIndex(1);
    snap->PopLayoutElement();
    EXPECT_EQ(snap->cellIndex(), 1) << "not at the end: the target stays";
    EXPECT_FALSE(snap->isLerping());
}

TEST_F(UIScrollSnapTest, LockingFreezesTheScrollViewAndTheSnap) {
    // The argument is the enabled state: false locks and true unlocks. ScrollRectEnable below
    // switches the scroll view alone and leaves the snap as it is.
    snap->LockedScroll(false);
    EXPECT_FALSE(scroll->enabled());
    EXPECT_FALSE(snap->enabled());
    snap->LockedScroll(true);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_TRUE(snap->enabled());
    snap->ScrollRectEnable(false);
    EXPECT_FALSE(scroll->enabled());
    EXPECT_TRUE(snap->enabled());
}

// Authored in a scene file and shown later (a page that starts hidden), the
// snap wakes after the view beside it has found its content by path, and
// sizes that content for its cells.
TEST_F(UIScrollSnapTest, ASnapFromASceneFileWakesWithTheContentItsViewNames) {
    // A scene file names its component types as text, so both sets of types must be registered
    // before the page is built.
    RegisterUIComponents();
    RegisterHostUIComponents();
    GameObject& page = SceneFile::BuildObject(scene(), nlohmann::json::parse(R"(
        {"name": "Page", "active": false, "components": [{"type": "RectTransform"}],
         "children": [{"name": "Shop", "components": [
           {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "RectMask2D"},
           {"type": "ScrollRect", "vertical": false, "content": "Cells"}, {"type": "CanvasGroup"},
           {"type": "UIScrollSnap", "startingIndex": 1}],
          "children": [{"name": "Cells", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]},
            {"type": "GridLayoutGroup", "cellSize": [300, 100], "constraint": 2, "constraintCount": 1}],
           "children": [
            {"name": "A", "components": [{"type": "RectTransform"}, {"type": "LayoutElement"}]},
            {"name": "B", "components": [{"type": "RectTransform"}, {"type": "LayoutElement"}]},
            {"name": "C", "components": [{"type": "RectTransform"}, {"type": "LayoutElement"}]}]}]}]})"),
                                                canvasObject);
    // The page is copied while inactive, so the copy's components wake only at SetActive(true).
    // The path "Cells" then has to lead to the content inside the copy, not to the one in the page
    // it came from.
    GameObject& copy = scene().Instantiate(page, canvasObject);
    copy.SetActive(true);
    auto* shown = copy.FindChild("Shop")->GetComponent<UIScrollSnap>();
    ASSERT_NE(shown, nullptr);
    RectTransform& cells = copy.FindChild("Shop/Cells")->UseRectTransform();
    EXPECT_EQ(shown->LayoutElementCount(), 3);
    EXPECT_FLOAT_EQ(cells.sizeDelta.x, 900) << "three cells of 300";
    EXPECT_FLOAT_EQ(cells.anchoredPosition.x, -300) << "at the starting cell";
    shown->SnapToNext();
    // The clock and the frame time advance together by 0.05 s. Comparing with -600 exactly works
    // as a stop because the end of a move sets the cell's position itself; 30 frames limit the
    // wait.
    for (int i = 0; i < 30 && cells.anchoredPosition.x != -600; ++i) {
        clock->Advance(0.05);
        Frame(0.05f);
    }
    EXPECT_FLOAT_EQ(cells.anchoredPosition.x, -600);
}

}  // namespace
}  // namespace quarnel
