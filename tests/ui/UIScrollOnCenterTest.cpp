#include "ScrollListFixture.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;

constexpr Color32 kGrey{140, 140, 140, 255};

// A horizontal list in a window 200 wide and 300 high with cells of
// 200 x 100: three entries per page. Three dots wait in the dot container
// (the template's colour is the highlight) and two arrows in the switch.
class UIScrollOnCenterTest : public ScrollListFixture {
protected:
    void SetUp() override {
        paged = true;
        BuildList({200, 300}, {200, 100}, false);
        GameObject& dots = Box("Dots", {100, 60, 200, 20});
        pager->pagePoint = &dots.UseRectTransform();
        ImageBox("Point", {100, 60, 10, 10}, &dots).setColor({1, 0.5f, 0.25f, 1});
        GameObject& arrows = Box("Arrows", {100, 20, 200, 20});
        pager->pageSwitch = &arrows;
        previous = ImageBox("Image_Prev", {100, 20, 20, 20}, &arrows).gameObject();
        next = ImageBox("Image_Next", {280, 20, 20, 20}, &arrows).gameObject();
        list->Initialize(7);
    }
    Color32 DotColour(int k) { return ToColor32(pager->dots().at(static_cast<std::size_t>(k))->color()); }
    void SettleEasing() {
        for (int i = 0; i < 100 && pager->easing(); ++i) Frame();
        ASSERT_FALSE(pager->easing());
    }

    GameObject* previous = nullptr;
    GameObject* next = nullptr;
};

TEST_F(UIScrollOnCenterTest, ResetShowsThePageOfTheEntryWithItsDotAndBothArrows) {
    list->Reset(7, 4);
    EXPECT_EQ(pager->maxPage(), 3);
    EXPECT_EQ(pager->currentPage(), 1);
    ASSERT_EQ(pager->dots().size(), 3u);
    // 0.5 x 255 = 127.5 rounds to the even 128.
    EXPECT_EQ(DotColour(1), (Color32{255, 128, 64, 255}));
    EXPECT_EQ(DotColour(0), kGrey);
    EXPECT_EQ(DotColour(2), kGrey);
    EXPECT_TRUE(previous->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    SettleEasing();
    EXPECT_FLOAT_EQ(content().anchoredPosition.x, -200);

    pager->MoveToNext();
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_FALSE(next->activeSelf()) << "no page after the last";
    EXPECT_EQ(DotColour(2), (Color32{255, 128, 64, 255}));
    pager->MoveToNext();
    EXPECT_EQ(pager->currentPage(), 2);
    pager->MoveToPrev();
    pager->MoveToPrev();
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_TRUE(next->activeSelf());
}

// Released after a drag, the content is pushed on by a quarter page (50)
// and goes to the nearest page: |-30 - 50| / 200 = 0.4, |-60 - 50| / 200 = 0.55;
// a drag past the start is clamped to page 0.
TEST_F(UIScrollOnCenterTest, ADragEndsOnTheNearestPageAfterAQuarterPagePush) {
    const struct {
        float dragged;
        int page;
    } cases[] = {{-30, 0}, {-60, 1}, {30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragged);
        list->Reset(7, 0);
        SettleEasing();
        DragBy({c.dragged, 0});
        EXPECT_FALSE(pager->easing()) << "a drag stops the easing";
        Release();
        EXPECT_EQ(pager->currentPage(), c.page);
        // Inside the content's bounds the easing alone moves it; past the
        // start the scroll view's spring pulls as well.
        const float released = content().anchoredPosition.x;
        Frame();
        if (c.dragged < 0) {
            EXPECT_NEAR(content().anchoredPosition.x, released + 0.2f * (-200.0f * c.page - released), 1e-3)
                << "a fifth of the way per frame";
        }
        SettleEasing();
        EXPECT_FLOAT_EQ(content().anchoredPosition.x, -200.0f * c.page);
    }
}

TEST_F(UIScrollOnCenterTest, OnePageHidesTheDotsOnlyWhenAskedTo) {
    pager->OnePageClosePoint = true;
    list->Reset(2);
    EXPECT_EQ(pager->maxPage(), 1);
    EXPECT_FALSE(pager->pagePoint->gameObject()->activeSelf());
    pager->OnePageClosePoint = false;
    list->Reset(2);
    EXPECT_TRUE(pager->pagePoint->gameObject()->activeSelf());
    ASSERT_EQ(pager->dots().size(), 1u);
    EXPECT_TRUE(pager->dots()[0]->gameObject()->activeSelf());
    EXPECT_EQ(DotColour(0), (Color32{255, 128, 64, 255}));
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_FALSE(next->activeSelf());

    list->Reset(7);
    list->Reset(4);
    ASSERT_EQ(pager->dots().size(), 3u) << "dots are kept";
    EXPECT_FALSE(pager->dots()[2]->gameObject()->activeSelf());
}

}  // namespace
}  // namespace quarnel
