/*
 * Checks that a UIScaleTabGroup stacks its rows, folds itself through its scale and makes room
 * when a sub-list opens. The helpers build two levels: the outer group's template row carries an
 * inner group, so filling the outer group clones the inner ones, which are then filled one by one.
 * The tests open sub-lists and read row positions, lengths and scales, after timed frames for Show
 * and at once for ShowDirect. The last two tests put the group under a ScrollRect and check how
 * far the content moves.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/ui/ScrollRect.h"
#include "ui/UIScaleTabGroup.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;
using Fixture = platform::testing::UiFixture;

class UIScaleTabGroupTest : public Fixture {
protected:
    // A rectangle under `parent` with its anchors and pivot at `corner`.
    RectTransform& Rect(const char* name, GameObject& parent, Vector2 size, Vector2 corner = {0, 1}) {
        RectTransform& rect = scene().CreateObject(name, &parent).UseRectTransform();
        // With equal anchors the parent's size adds nothing, so sizeDelta is the full size. The
        // default corner {0, 1} measures from the parent's top left, where going down means a
        // negative y.
        rect.anchorMin = rect.anchorMax = rect.pivot = corner;
        rect.sizeDelta = size;
        return rect;
    }
    // A group whose template row is `rowSize`; each row holds a sub-list of
    // three 40-high rows (120 in all).
    UIScaleTabGroup& Group(GameObject& parent, Vector2 rowSize, Vector2 padding, bool withSubLists = true) {
        RectTransform& own = Rect("Tabs", parent, {300, 0});
        auto* group = own.gameObject()->AddComponent<UIScaleTabGroup>();
        group->padding = padding;
        RectTransform& row = Rect("Row", *own.gameObject(), rowSize);
        if (withSubLists) {
            RectTransform& sub = Rect("Sub", *row.gameObject(), {300, 0});
            // The sub-list hangs from the row's bottom edge: for a 60-high row its pivot lies 60
            // below the row's top.
            sub.anchoredPosition = {0, -rowSize.y};
            auto* subGroup = sub.gameObject()->AddComponent<UIScaleTabGroup>();
            subGroup->baseObject = &Rect("SubRow", *sub.gameObject(), {300, 40});
        }
        group->baseObject = &row;
        return *group;
    }
    UIScaleTabGroup& SubOf(UIScaleTabGroup& group, int row) {
        return *group.objects().at(static_cast<std::size_t>(row))->GetComponentInChildren<UIScaleTabGroup>();
    }
    // How far row `k` lies down from the group's pivot.
    float RowDown(UIScaleTabGroup& group, int k) {
        return -group.objects().at(static_cast<std::size_t>(k))->UseRectTransform().LocalPosition().y;
    }
    static float Height(UIScaleTabGroup& group) { return group.gameObject()->UseRectTransform().size().y; }
    static float ScaleY(UIScaleTabGroup& group) { return group.transform().localScale.y; }

    // Three rows of 60 with 10 before and after, every sub-list filled.
    UIScaleTabGroup& Example() {
        UIScaleTabGroup& tabs = Group(*canvasObject, {300, 60}, {0, 10});
        tabs.SetTabCount(3);
        // Each row has its own inner group, so each needs its own call. The outer group is 2 * 10
        // + 3 * 60 = 200 long with the sub-lists folded, and 320 with one of them (3 * 40 = 120)
        // open.
        for (int k = 0; k < 3; ++k) SubOf(tabs, k).SetTabCount(3);
        return tabs;
    }
};

TEST_F(UIScaleTabGroupTest, SetTabCountStacksTheRowsAndFoldsTheGroup) {
    UIScaleTabGroup& tabs = Group(*canvasObject, {300, 60}, {0, 10});
    std::vector<GameObject*> rows = tabs.SetTabCount(3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], tabs.baseObject->gameObject()) << "the template is row 0";
    EXPECT_FLOAT_EQ(Height(tabs), 2 * 10 + 3 * 60);
    EXPECT_FLOAT_EQ(RowDown(tabs, 0), 10);
    EXPECT_FLOAT_EQ(RowDown(tabs, 1), 70);
    EXPECT_FLOAT_EQ(RowDown(tabs, 2), 130);
    for (GameObject* row : rows) {
        EXPECT_EQ(row->parent(), tabs.gameObject());
        EXPECT_EQ(row->transform().localScale, (Vector3{1, 1, 1}));
    }
    // Folding is a scale of 0 on the group itself; the rows keep scale 1 and the group keeps its
    // length of 200.
    EXPECT_FLOAT_EQ(ScaleY(tabs), 0);
    EXPECT_FALSE(tabs.active());
    EXPECT_FLOAT_EQ(Height(SubOf(tabs, 2)), 0) << "a cloned sub-list is its own group, still empty";
    SubOf(tabs, 2).SetTabCount(3);
    EXPECT_FLOAT_EQ(Height(SubOf(tabs, 2)), 120);
}

TEST_F(UIScaleTabGroupTest, FewerTabsHideTheRestAndKeepThemForReuse) {
    UIScaleTabGroup& tabs = Group(*canvasObject, {300, 60}, {0, 0}, false);
    std::vector<GameObject*> five = tabs.SetTabCount(5);
    std::vector<GameObject*> two = tabs.SetTabCount(2);
    // The returned list holds the hidden rows too, so its size is not the number of tabs asked
    // for; activeSelf tells which rows are in use.
    EXPECT_EQ(two, five);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(five[k]->activeSelf(), k < 2) << k;
    EXPECT_FLOAT_EQ(Height(tabs), 120);
    EXPECT_EQ(tabs.SetTabCount(4), five);
    EXPECT_TRUE(five[3]->activeSelf());
}

TEST_F(UIScaleTabGroupTest, ShowingASubListUnfoldsItAndSlidesTheRowsAfterIt) {
    UIScaleTabGroup& tabs = Example();
    UIScaleTabGroup& sub1 = SubOf(tabs, 1);
    sub1.Show();
    // Half of the 0.5 s animation: row 2 has moved 60 of its 120 units. Rows 0 and 1 stand before
    // the opened sub-list and stay where they are.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Height(tabs), 320) << "the final length at once";
    EXPECT_FLOAT_EQ(RowDown(tabs, 0), 10);
    EXPECT_FLOAT_EQ(RowDown(tabs, 1), 70);
    EXPECT_FLOAT_EQ(RowDown(tabs, 2), 130 + 60);
    EXPECT_FLOAT_EQ(ScaleY(sub1), 0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(RowDown(tabs, 2), 250);
    EXPECT_FLOAT_EQ(ScaleY(sub1), 1);
    EXPECT_TRUE(sub1.active());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(RowDown(tabs, 2), 250) << "the animation has ended";

    // Opening the sub-list above closes this one in the same animation.
    UIScaleTabGroup& sub0 = SubOf(tabs, 0);
    sub0.Show();
    for (float p : {0.2f, 0.6f, 1.0f}) {
        SCOPED_TRACE(p);
        // Frames of 0.1, 0.2 and 0.2 s reach the fractions 0.2, 0.6 and 1 of the half second. At
        // 0.6 row 1 is at 70 + 72 = 142, while row 2 has 72 from sub0 and 48 left from sub1: 130 +
        // 120 = 250.
        Frame(p == 0.2f ? 0.1f : 0.2f);
        EXPECT_NEAR(RowDown(tabs, 1), 70 + 120 * p, 1e-3);
        EXPECT_NEAR(RowDown(tabs, 2), 250, 1e-3) << "opening and closing amounts cancel";
        EXPECT_NEAR(ScaleY(sub0), p, 1e-4);
        EXPECT_NEAR(ScaleY(sub1), 1 - p, 1e-4);
    }
    EXPECT_FALSE(sub1.active());
    EXPECT_FLOAT_EQ(Height(tabs), 320);
}

TEST_F(UIScaleTabGroupTest, ShowDirectReachesTheEndStateInTheSameFrameAndStopsWhatRan) {
    UIScaleTabGroup& tabs = Example();
    UIScaleTabGroup &sub0 = SubOf(tabs, 0), &sub1 = SubOf(tabs, 1), &sub2 = SubOf(tabs, 2);
    auto expectState = [&](float row1, float row2, float scale0, float scale1, float scale2) {
        EXPECT_FLOAT_EQ(RowDown(tabs, 1), row1);
        EXPECT_FLOAT_EQ(RowDown(tabs, 2), row2);
        EXPECT_FLOAT_EQ(Height(tabs), 320);
        EXPECT_FLOAT_EQ(ScaleY(sub0), scale0);
        EXPECT_FLOAT_EQ(ScaleY(sub1), scale1);
        EXPECT_FLOAT_EQ(ScaleY(sub2), scale2);
    };
    sub1.ShowDirect();
    expectState(70, 250, 0, 1, 0);
    sub0.ShowDirect();
    expectState(190, 250, 1, 0, 0);
    Frame(0.1f);
    expectState(190, 250, 1, 0, 0);

    // Overtaking a running Show: its fold and slide stop where ShowDirect puts them.
    sub2.Show();
    // A fifth of the animation runs, so sub0 is partly folded and sub2 partly unfolded when
    // ShowDirect takes over.
    Frame(0.1f);
    sub0.ShowDirect();
    expectState(190, 250, 1, 0, 0);
    Frame(0.1f);
    expectState(190, 250, 1, 0, 0);
    EXPECT_TRUE(sub0.active());
    EXPECT_FALSE(sub2.active());
}

TEST_F(UIScaleTabGroupTest, AGroupWithoutAnEnclosingOneUnfoldsItselfEvenAtTimeZero) {
    UIScaleTabGroup& tabs = Example();
    // With the clock at 0 the animation also starts at time 0, and it has to run as it would from
    // any other time.
    ASSERT_EQ(engine.time(), 0);
    tabs.Show();
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ScaleY(tabs), 0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ScaleY(tabs), 1);
    tabs.SetTabCount(3);
    tabs.ShowDirect();
    EXPECT_FLOAT_EQ(ScaleY(tabs), 1);
}

TEST_F(UIScaleTabGroupTest, TheScrollViewFollowsTheOpenedRow) {
    RectTransform& view = Rect("View", *canvasObject, {300, 300});
    view.gameObject()->AddComponent<ScrollRect>();
    UIScaleTabGroup& tabs = Group(*view.gameObject(), {300, 60}, {0, 40});
    tabs.SetTabCount(8);
    for (int k = 0; k < 8; ++k) SubOf(tabs, k).SetTabCount(3);
    RectTransform& content = tabs.gameObject()->UseRectTransform();
    const struct {
        float from;
        int row;
        float to;
    } cases[] = {
        {100, 6, 400 + 60 - 300},  // row 6's top at 400: its end comes to the bottom
        {500, 6, 400},             // scrolled past it: its start comes to the top
        {250, 6, 250},             // already in view
        {250, 1, 100},             // row 1 at 100, above the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // The content's y is the distance scrolled: at 100 the 300-high view covers 100 to 400. No
        // frame runs before the check, so ShowDirect itself has to move the content. Row 6's
        // sub-list, still open when the last case starts, lies below row 1 and does not shift it.
        content.SetLocalPosition({0, c.from, 0});
        SubOf(tabs, c.row).ShowDirect();
        EXPECT_FLOAT_EQ(content.LocalPosition().y, c.to);
    }
}

TEST_F(UIScaleTabGroupTest, AHorizontalGroupStacksRightwardsFromALeftPivotAndTheViewFollows) {
    RectTransform& view = Rect("View", *canvasObject, {120, 100});
    view.gameObject()->AddComponent<ScrollRect>();
    UIScaleTabGroup& tabs = Group(*view.gameObject(), {50, 100}, {5, 0}, false);
    tabs.increaseDirect = UIScaleTabGroup::Axis::Horizontal;
    // This sub-list has no rows; its fixed width of 30 is the length it adds when opened. It joins
    // the template before SetTabCount so that the cloned rows get one too.
    RectTransform& sub = Rect("Sub", *tabs.baseObject->gameObject(), {30, 100});
    sub.gameObject()->AddComponent<UIScaleTabGroup>();
    tabs.SetTabCount(4);
    RectTransform& content = tabs.gameObject()->UseRectTransform();
    EXPECT_FLOAT_EQ(content.size().x, 2 * 5 + 4 * 50);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(tabs.objects()[k]->UseRectTransform().LocalPosition().x, 5 + 50.0f * k) << k;
    }
    // Row 3 (155 to 205) lies right of a 120-wide view: the content moves left.
    tabs.objects()[3]->GetComponentInChildren<UIScaleTabGroup>()->ShowDirect();
    EXPECT_FLOAT_EQ(content.size().x, 2 * 5 + 4 * 50 + 30);
    // Row 3 ends 85 past the view's right edge. Only the row itself is brought into view; the 30
    // units of its sub-list do not count.
    EXPECT_FLOAT_EQ(content.LocalPosition().x, -(205 - 120));
}

}  // namespace
}  // namespace quarnel
