/*
 * Checks a scroll list that shows many entries with a small pool of items, each moved to another
 * entry as the content scrolls. Entry e is shown by item e modulo the pool size, and the fixture
 * records each request as an {entry, item} pair, which TakeAsked returns and clears. Initialize
 * builds the pool without asking for anything; Refresh and Reset make a full pass over it, while
 * scrolling asks only for the entries that come in. Tests therefore empty the record before the
 * step they measure.
 */
#include "ScrollListFixture.h"

#include "platform/core/Log.h"
#include "ui/UIScrollController.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;
using Movement = ScrollRect::MovementType;
using Asked = ScrollListFixture::Asked;

class UIScrollContentTest : public ScrollListFixture {
protected:
    // The worked example: a window 300 x 400, one column of 100-high cells.
    void BuildExample(Movement movement = Movement::Elastic) { BuildList({300, 400}, {300, 100}, true, movement); }
    // Moves the content directly, without a pointer, then runs a frame so that the scroll view
    // reports the new position and the list can react to it.
    void ScrollContentTo(float y) {
        content().anchoredPosition = {0, y};
        Frame();
    }
};

TEST_F(UIScrollContentTest, InitializeBuildsSixItemsLaidOutAndHiddenWithoutAsking) {
    BuildExample();
    std::vector<RectTransform*> pool;
    list->onInitialize = [&](const std::vector<RectTransform*>& items) { pool = items; };
    list->Initialize(50);
    EXPECT_EQ(list->horizontalCount(), 1);
    // Four cells fill the 400-high window and two more lines are kept for scrolling: 400 / 100 + 2
    // = 6.
    EXPECT_EQ(list->verticalCount(), 6);
    ASSERT_EQ(list->items().size(), 6u);
    ASSERT_EQ(pool.size(), 6u);
    EXPECT_EQ(pool[0]->gameObject()->name(), "ScrollItem") << "the template is item 0";
    EXPECT_EQ(content().size(), (Vector2{300, 5000}));
    EXPECT_EQ(scroll->content.get(), &content());
    EXPECT_TRUE(TakeAsked().empty());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pool[k], &item(k));
        EXPECT_EQ(item(k).gameObject()->parent(), content().gameObject());
        EXPECT_EQ(item(k).anchorMin, (Vector2{0, 1})) << "the content's anchors";
        EXPECT_FALSE(itemShown(k));
        EXPECT_FLOAT_EQ(itemPosition(k).x, 150);
        EXPECT_FLOAT_EQ(itemPosition(k).y, -50.0f - 100.0f * k);
    }
    EXPECT_EQ(roots, (std::vector<int>{0}));
}

TEST_F(UIScrollContentTest, AFingerDragOfTwoAndAHalfCellsMovesOnlyItemZeroToEntrySix) {
    BuildExample();
    list->Initialize(50);
    list->Refresh();
    EXPECT_EQ(TakeAsked(), (Asked{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(itemShown(k)) << k;
    Frame();
    EXPECT_TRUE(TakeAsked().empty()) << "the first position report crosses nothing";

    DragBy({0, 250});
    Frame();
    EXPECT_FLOAT_EQ(content().anchoredPosition.y, 250);
    // The root row is ⌊(250 − 50) / 100⌋ = 2 and the pool starts one line before it, covering
    // entries 1 to 6. Entry 6 belongs to item 6 mod 6 = 0, which held entry 0, so only that item
    // has to move.
    EXPECT_EQ(TakeAsked(), (Asked{{6, 0}}));
    EXPECT_FLOAT_EQ(itemPosition(0).y, -650);
    for (int k = 1; k < 6; ++k) EXPECT_FLOAT_EQ(itemPosition(k).y, -50.0f - 100.0f * k) << "entry " << k << " stays";
    EXPECT_EQ(list->rootDataIndex(), 2);
    EXPECT_EQ(roots.back(), 2);
    Release();
}

// From the worked example's position on, each step and the entries it asks
// for, worked out by hand from the cell arithmetic.
TEST_F(UIScrollContentTest, OnlyCrossingAHalfCellAsksAndOnlyForTheLineThatMoved) {
    BuildExample();
    list->Initialize(50);
    list->Refresh();
    ScrollContentTo(250);
    // The move to 250 asked for entry 6, which is taken out of the record here. Each step below
    // starts from the offset the one before it left, so their order matters.
    TakeAsked();
    // The row changes at half a cell: (349 − 50) / 100 rounds down to 2, while (350 − 50) / 100
    // gives 3 and the pool then covers entries 2 to 7. At offsets 0 and 49 the quotient is below
    // 0, yet no negative entry is asked for, because this list is not endless.
    const struct {
        float offset;
        Asked asked;
    } steps[] = {
        {349, {}},       // row still 2
        {350, {{7, 1}}}, // row 3: entry 7 takes item 1
        {250, {{1, 1}}}, // back to row 2: item 1 returns to entry 1
        {0, {{0, 0}}},   // the top: item 0 returns to entry 0
        {49, {}},        // above the first half cell nothing crosses
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        ScrollContentTo(step.offset);
        EXPECT_EQ(TakeAsked(), step.asked);
    }
}

TEST_F(UIScrollContentTest, EdgeCasesOfAFullPass) {
    struct Case {
        const char* name;
        int count;
        float offset;
        // The entry at which the fixture starts to refuse; -1000 lies outside the ranges asked for
        // here, so nothing is refused.
        int hideFrom;
        Movement movement;
        Asked asked;
        std::vector<bool> shown;  // by item index
        int root;
    };
    const Case cases[] = {
        {"no entries: nothing asked, all hidden", 0, 0, -1000, Movement::Elastic, {}, {0, 0, 0, 0, 0, 0}, 0},
        // Row 6 starts the pass at entry 5; entry 7 says no, so 8 to 10 are not asked.
        {"a refusal hides the rest of the pass", 50, 650, 7, Movement::Elastic,
         {{5, 5}, {6, 0}, {7, 1}}, {1, 0, 0, 0, 0, 1}, 6},
        {"past the end: entries beyond the count are hidden unasked", 8, 450, -1000, Movement::Elastic,
         {{3, 3}, {4, 4}, {5, 5}, {6, 0}, {7, 1}}, {1, 1, 0, 1, 1, 1}, 4},
        {"past the end of an endless list everything is asked", 8, 550, -1000, Movement::Unrestricted,
         {{4, 4}, {5, 5}, {6, 0}, {7, 1}, {8, 2}, {9, 3}}, {1, 1, 1, 1, 1, 1}, 5},
        // Row ⌊(−50 − 250) / 100⌋ = −3 starts the pass at −4; items wrap modulo 6.
        {"an endless list above its start asks negative entries", 50, -250, -1000, Movement::Unrestricted,
         {{-4, 2}, {-3, 3}, {-2, 4}, {-1, 5}, {0, 0}, {1, 1}}, {1, 1, 1, 1, 1, 1}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildExample(c.movement);
        list->Initialize(c.count);
        // The offset is set without running a frame, so no position report comes in between and
        // Refresh alone does the asking.
        content().anchoredPosition = {0, c.offset};
        hideFrom = c.hideFrom;
        // Drops what Initialize reported. The first case still expects root 0 afterwards, so a
        // full pass reports the root even when it has not changed.
        roots.clear();
        TakeAsked();
        list->Refresh();
        EXPECT_EQ(TakeAsked(), c.asked);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(itemShown(k), c.shown[k]) << "item " << k;
        EXPECT_EQ(roots, (std::vector<int>{c.root}));
        scene().DestroyImmediate(*scroll->gameObject());
    }
}

TEST_F(UIScrollContentTest, AnEmptyListHasAContentOfMinusTwiceTheBorder) {
    BuildExample();
    list->border = {0, -20};
    list->Initialize(0);
    EXPECT_FLOAT_EQ(content().size().y, 40);
    list->border = {0, 0};
    list->Refresh(0);
    EXPECT_FLOAT_EQ(content().size().y, 0);
}

TEST_F(UIScrollContentTest, RefreshAsksEveryItemAgainEvenWhenNoneMoved) {
    BuildExample();
    list->Initialize(50);
    list->Refresh();
    TakeAsked();
    list->Refresh();
    EXPECT_EQ(TakeAsked(), (Asked{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    // A new count resizes the content to 3 * 100 and leaves the items from 3 on without an entry.
    list->Refresh(3);
    EXPECT_FLOAT_EQ(content().size().y, 300);
    EXPECT_EQ(TakeAsked(), (Asked{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_FALSE(itemShown(3));
}

TEST_F(UIScrollContentTest, ResetPutsTheEntryAtTheTopWithinTheContent) {
    BuildExample();
    list->Initialize(50);
    // Entry 40 starts at 40 * 100 = 4000. Reset makes the full pass itself, so the entries are
    // asked for without a Refresh or a frame.
    list->Reset(100, 40);
    EXPECT_FLOAT_EQ(content().size().y, 10000);
    EXPECT_FLOAT_EQ(content().anchoredPosition.y, 4000);
    // Row 39 (entry 40's centre is at 4050): the pass starts one line before.
    EXPECT_EQ(TakeAsked(), (Asked{{38, 2}, {39, 3}, {40, 4}, {41, 5}, {42, 0}, {43, 1}}));
    EXPECT_FLOAT_EQ(itemPosition(4).y, -4050);

    list->Reset(100, 98);
    EXPECT_FLOAT_EQ(content().anchoredPosition.y, 10000 - 400) << "no further than the last window";
    list->Reset(20);
    EXPECT_FLOAT_EQ(content().anchoredPosition.y, 0);
}

TEST_F(UIScrollContentTest, ItemCountsFollowTheWindowTheSpacingAndTheAxis) {
    // Across the scroll the count is window / cell rounded down, but at least 1; along it the
    // quotient is rounded up and 2 is added. For 350 x 410 that is ⌊3.5⌋ = 3 columns and ⌈4.1⌉ + 2
    // = 7 rows. A spacing of 0 allows no division and gives 1 on both axes.
    const struct {
        const char* name;
        Vector2 window, spacing;
        bool vertical;
        int horizontalCount, verticalCount;
    } cases[] = {
        {"vertical grid of three columns", {300, 400}, {100, 100}, true, 3, 6},
        {"horizontal list", {300, 100}, {100, 100}, false, 5, 1},
        {"partial cells round up along the scroll, down across it", {350, 410}, {100, 100}, true, 3, 7},
        {"a cell wider than the window keeps one column", {300, 400}, {400, 100}, true, 1, 6},
        {"zero spacing keeps one", {300, 400}, {0, 0}, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildList(c.window, c.spacing, c.vertical);
        list->Initialize(10);
        EXPECT_EQ(list->horizontalCount(), c.horizontalCount);
        EXPECT_EQ(list->verticalCount(), c.verticalCount);
        EXPECT_EQ(list->items().size(), static_cast<std::size_t>(c.horizontalCount * c.verticalCount));
        scene().DestroyImmediate(*scroll->gameObject());
    }
}

TEST_F(UIScrollContentTest, AGridFillsRowsAndAHorizontalListFillsColumns) {
    BuildList({300, 400}, {100, 100}, true);
    list->Initialize(10);
    list->Refresh();
    EXPECT_FLOAT_EQ(content().size().y, 400) << "⌈10 / 3⌉ rows";
    // Entry 4 is row 1, column 1.
    EXPECT_EQ(itemPosition(4), (Vector3{150, -150, 0}));
    scene().DestroyImmediate(*scroll->gameObject());

    // Anchored at the top right, the list grows leftwards.
    BuildList({300, 200}, {100, 100}, false, Movement::Elastic, {1, 1});
    list->Initialize(7);
    list->Refresh();
    EXPECT_EQ(list->verticalCount(), 2);
    EXPECT_FLOAT_EQ(content().size().x, 400) << "⌈7 / 2⌉ columns";
    // Entry 3 is column 1, row 1.
    EXPECT_EQ(itemPosition(3), (Vector3{-150, -150, 0}));
    // Entry 4 stands in column ⌊4 / 2⌋ = 2, which starts 200 units in, but the content is only 100
    // wider than the window. The offset is positive because a list that grows leftwards is
    // scrolled by moving its content to the right.
    list->Reset(7, 4);
    EXPECT_FLOAT_EQ(content().anchoredPosition.x, 100) << "column 2, limited to 400 - 300";
}

TEST_F(UIScrollContentTest, AutoFitShrinksTheWindowToASmallContentAndTheBorderMovesTheFirstRow) {
    BuildExample();
    list->autoFit = true;
    list->border = {10, -30};
    list->Initialize(2);
    RectTransform& window = scroll->viewRect();
    // The border's y of -30 leaves 30 units at the top and at the bottom. The sum of 260 is less
    // than the window's 400, so the window shrinks to it.
    EXPECT_FLOAT_EQ(content().size().y, 2 * 100 + 60);
    EXPECT_FLOAT_EQ(window.size().y, 260);
    EXPECT_FLOAT_EQ(window.size().x, 300) << "a vertical list keeps its width";
    list->Refresh();
    EXPECT_EQ(itemPosition(0), (Vector3{160, -80, 0}));
    // Twenty rows need 2060 units, more than the authored 400. By now the window itself measures
    // 260, so the list must have kept the authored height.
    list->Refresh(20);
    EXPECT_FLOAT_EQ(window.size().y, 400) << "a longer content gives back the authored height";
}

TEST_F(UIScrollContentTest, InitializeAgainReusesThePoolAndActivatesAnInactiveList) {
    BuildExample();
    list->Initialize(50);
    std::vector<RectTransform*> first;
    // Plain addresses are kept because an equal item count alone would not tell a reused pool from
    // a rebuilt one.
    for (const auto& item : list->items()) first.push_back(item.get());
    scroll->gameObject()->SetActive(false);
    list->Initialize(10);
    EXPECT_TRUE(list->gameObject()->activeInHierarchy());
    ASSERT_EQ(list->items().size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(list->items()[k].get(), first[k]);
}

TEST_F(UIScrollContentTest, WithoutATemplateTheWakeIsLoggedAndTheListStaysInert) {
    GameObject& view = Box("Scroll", {100, 100, 300, 400});
    view.AddComponent<ScrollRect>();
    GameObject& contentObject = scene().CreateObject("Content", &view);
    contentObject.UseRectTransform();
    // The capture has to exist before AddComponent, since the component wakes and logs its error
    // within that call.
    LogCapture log;
    auto* inert = contentObject.AddComponent<UIScrollContent>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no child named \"ScrollItem\""));
    inert->onRootChange = [this](int dataIndex) { roots.push_back(dataIndex); };
    inert->Initialize(5);
    inert->Reset(5, 2);
    inert->Refresh();
    EXPECT_EQ(inert->maxCount, 5);
    EXPECT_TRUE(inert->items().empty());
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(contentObject.UseRectTransform().sizeDelta, (Vector2{100, 100}));
}

TEST_F(UIScrollContentTest, ValueListenersHearTheNormalisedPosition) {
    BuildExample();
    list->Initialize(50);
    std::vector<Vector2> heard;
    list->AddOnValueChange([&](Vector2 position) { heard.push_back(position); });
    // The content can travel 5000 - 400 = 4600 units, so half of that is the normalised 0.5.
    ScrollContentTo(4600 / 2);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back().y, 0.5f);
}

TEST_F(UIScrollContentTest, TheControllerHearsADragBeginAndEndOnItsObject) {
    BuildExample();
    list->Initialize(50);
    auto* controller = scroll->gameObject()->AddComponent<UIScrollController>();
    std::vector<Vector2> began, ended;
    controller->BeginDragEvent = [&](PointerEventData& data) { began.push_back(data.position); };
    controller->EndDragEvent = [&](PointerEventData& data) { ended.push_back(data.position); };
    DragBy({0, 30});
    // The distance given to DragBy counts from the point where the drag begins, so the release
    // comes 30 units later, at 170 + 30 = 200.
    EXPECT_EQ(began, (std::vector<Vector2>{{250, 170}}));
    EXPECT_TRUE(ended.empty());
    Release();
    EXPECT_EQ(ended, (std::vector<Vector2>{{250, 200}}));
}

}  // namespace
}  // namespace quarnel
