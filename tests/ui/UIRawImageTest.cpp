/*
 * Steps two image widgets through numbered frames and checks which frame shows, when the run ends
 * and what happens to orders out of range. UIRawImage moves its UV rectangle down one tall
 * texture, while UIRawImageEx asks a static loader for one image per frame. Both start from a
 * first order, advance as frames pass, then disable themselves and call the loop-end callback once
 * when the loops are used up. The loader is shared by all widgets, so its fixture sets and removes
 * it around each test.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/core/Error.h"
#include "ui/UIRawImage.h"
#include "ui/UIRawImageEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

using namespace platform;

// The strip of frame n of four, frame 1 at the top (worked out by hand).
const Rect kStripOfFour[] = {{}, {0, 0.75f, 1, 0.25f}, {0, 0.5f, 1, 0.25f}, {0, 0.25f, 1, 0.25f}, {0, 0, 1, 0.25f}};

class UIRawImageTest : public testing::UiFixture {
protected:
    // A texture of 64 x 256 holds four square frames. Frame n of four starts at 1 - n / 4, so
    // frame 1 has y = 0.75.
    void SetUp() override {
        image = Box("Strip", {0, 0, 64, 64}).AddComponent<UIRawImage>();
        image->setTexture(std::make_shared<Texture2D>(64, 256));
        image->SetLoopEndCallBack([this] { ++loopEnds; });
    }
    // The strip shown after each of `frames` steps of 0.1 s; 0 once hidden.
    std::vector<int> Play(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            Frame(0.1f);
            // Stays 0 when no strip matches, so an unexpected rectangle also appears as 0 in the
            // result.
            int strip = 0;
            for (int n = 1; n <= 4; ++n) {
                if (image->uvRect() == kStripOfFour[n]) strip = n;
            }
            shown.push_back(image->enabled() ? strip : 0);
        }
        return shown;
    }

    UIRawImage* image = nullptr;
    int loopEnds = 0;
};

TEST_F(UIRawImageTest, TwoLoopsOfFourFramesThenItHidesAndCallsBackOnce) {
    image->ShiftUV(1, 4, 0.1f, 2);
    // The first step already shows frame 1, so eight steps fill two loops exactly and the ending
    // falls on the ninth.
    EXPECT_EQ(Play(8), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(loopEnds, 0);
    EXPECT_EQ(Play(1), (std::vector<int>{0}));
    EXPECT_FALSE(image->animation.running);
    EXPECT_EQ(loopEnds, 1);
    Play(5);
    EXPECT_EQ(loopEnds, 1) << "a disabled widget steps no more";
}

TEST_F(UIRawImageTest, LoopCountDecidesWhenTheAnimationEnds) {
    struct Case {
        int loopTimes;
        int framesShown;
    };
    // 0 behaves like 1; -1 never ends.
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{3, 12}, Case{-1, 40}}) {
        SCOPED_TRACE(c.loopTimes);
        // The case before may have left the widget disabled, and a disabled widget does not step.
        image->setEnabled(true);
        loopEnds = 0;
        image->ShiftUV(1, 4, 0.1f, c.loopTimes);
        std::vector<int> shown = Play(40);
        const auto hiddenAt = std::find(shown.begin(), shown.end(), 0);
        // With no 0 in the list find() returns the end, so the endless case counts all 40 steps.
        // Three loops give 3 x 4 = 12.
        EXPECT_EQ(hiddenAt - shown.begin(), c.framesShown);
        EXPECT_EQ(loopEnds, c.loopTimes == -1 ? 0 : 1);
    }
}

TEST_F(UIRawImageTest, StartOrderAndIntervalAreHonoured) {
    image->ShiftUV(3, 4, 0.2f, 1);
    // Each frame lasts two steps of 0.1 s. The loop runs from the start order to the last frame,
    // so only 3 and 4 are shown.
    EXPECT_EQ(Play(6), (std::vector<int>{3, 3, 4, 4, 0, 0}));
}

TEST_F(UIRawImageTest, OneFrameDoesNotAnimateAndItsStripIsTheWholeHeight) {
    image->setUvRect({0.25f, 0.25f, 0.5f, 0.5f});
    image->ShiftUV(1, 1, 0.1f, -1);
    EXPECT_FALSE(image->animation.running);
    Play(3);
    // Starting a single frame leaves the rectangle alone; it changes only when ChangeOrder(1) is
    // called, to 1 - 1 / 1 = 0 with height 1.
    EXPECT_EQ(image->uvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
    image->ChangeOrder(1);
    EXPECT_EQ(image->uvRect(), (Rect{0, 0, 1, 1}));
}

TEST_F(UIRawImageTest, OrdersOutsideTheFramesChangeNothing) {
    image->ShiftUV(1, 4, 0.1f, -1);
    // Stopping keeps the frame count of 4, which ChangeOrder still needs for its range check and
    // strip height.
    image->StopShiftUV();
    image->ChangeOrder(2);
    EXPECT_EQ(image->uvRect(), kStripOfFour[2]);
    for (int order : {0, 5, -1}) {
        SCOPED_TRACE(order);
        image->ChangeOrder(order);
        EXPECT_EQ(image->uvRect(), kStripOfFour[2]);
        EXPECT_EQ(image->animation.nowOrder, 2);
    }
    // Applies the current order again, still 2 after the rejected ones.
    image->ChangeUV();
    EXPECT_EQ(image->uvRect(), kStripOfFour[2]);
    image->ClearUV();
    EXPECT_EQ(image->uvRect(), (Rect{0, 0, 1, 1}));
}

TEST_F(UIRawImageTest, StoppingLeavesTheCurrentFrame) {
    image->ShiftUV(1, 4, 0.1f, -1);
    Play(2);
    image->StopShiftUV();
    // A 2 rather than a 0 also shows that stopping does not hide the widget.
    EXPECT_EQ(Play(3), (std::vector<int>{2, 2, 2}));
}

class UIRawImageExTest : public testing::UiFixture {
protected:
    void SetUp() override {
        image = Box("Glow", {0, 0, 64, 64}).AddComponent<UIRawImageEx>();
        // Records the names only and loads no image. It captures this fixture, hence the reset in
        // TearDown.
        UIRawImageEx::SetFrameLoader([this](RawImage& target, const std::string& name) {
            EXPECT_EQ(&target, image);
            loaded.push_back(name);
        });
        image->SetLoopEndCallBack([this] { ++loopEnds; });
    }
    void TearDown() override { UIRawImageEx::SetFrameLoader({}); }

    UIRawImageEx* image = nullptr;
    std::vector<std::string> loaded;
    int loopEnds = 0;
};

TEST_F(UIRawImageExTest, FramesAreAskedOfTheImageStoreByNumberedName) {
    image->ContinuedPlay("Glow", 1, 3, 0.1f, 1);
    // Three steps show the frames, the fourth hides the widget and the fifth must load nothing
    // more.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Glow_1", "Glow_2", "Glow_3"}));
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(loopEnds, 1);
}

TEST_F(UIRawImageExTest, OrdersOutsideTheSeriesAndSingleFramesLoadNothing) {
    image->ContinuedPlay("Fire", 1, 1, 0.1f, -1);
    EXPECT_FALSE(image->animation.running);
    Frame(0.1f);
    EXPECT_TRUE(loaded.empty());
    image->ContinuedPlay("Fire", 1, 5, 0.1f, -1);
    image->StopChangeTexture();
    for (int order : {0, 6}) image->ChangeOrder(order);
    EXPECT_TRUE(loaded.empty());
    image->ChangeOrder(5);
    image->ChangeTexture();
    // ChangeTexture asks for the current frame again even though it was just loaded.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Fire_5", "Fire_5"}));
}

TEST_F(UIRawImageExTest, WithoutAnImageStoreShowingAFrameFails) {
    UIRawImageEx::SetFrameLoader({});
    // Set by hand because ContinuedPlay, which takes the name otherwise, is not called here.
    image->rootName = "Glow";
    EXPECT_THROW(image->ChangeTexture(), StateError);
}

}  // namespace
}  // namespace quarnel
