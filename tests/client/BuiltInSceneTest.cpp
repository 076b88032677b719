// The built-in first scene's layers: a dialog shown during boot is drawn, and
// takes the tap, above the opaque loading screen.
#include "client/BuiltInScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDrawList.h"
#include "resource/NeritResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quarnel {
namespace {

using R = NeritResourceManager;

// The confirm control's centre on a 1280 x 720 screen, from the scene's
// anchors: the 720 x 360 background sits at the centre, so its bottom edge
// is at y 180; the control is anchored to that edge and raised by 60.
constexpr platform::Vector2 kConfirmCentre{640, 240};

bool Below(const platform::GameObject& object, const platform::GameObject& root) {
    for (const platform::GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}

class BuiltInSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<platform::Engine>();
        app::BuildBuiltInScene(engine->scene());
        platform::Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        engine.reset();
        platform::Application::ResetQuit();
    }

    // Draw positions of the graphics below `root`, back to front.
    std::vector<std::size_t> DrawPositions(const platform::GameObject& root) const {
        platform::CanvasUpdate::Run(engine->scene());
        const std::vector<platform::DrawItem> items = platform::UIDrawList::Collect(engine->scene());
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (Below(*items[i].graphic->gameObject(), root)) positions.push_back(i);
        }
        return positions;
    }

    std::unique_ptr<platform::Engine> engine;
};

TEST_F(BuiltInSceneTest, AnErrorDialogIsDrawnAboveTheLoadingScreenAndItsLogo) {
    R::ShowErrorMsg(R::ERRORTEXT_CONTENT_FTP);
    const R& manager = R::instance();
    ASSERT_NE(manager.uiResource, nullptr);
    ASSERT_NE(manager.uiLoading, nullptr);
    ASSERT_TRUE(manager.logoBG->gameObject()->activeSelf()) << "the logo covers the screen during the first frames";

    const std::vector<std::size_t> dialog = DrawPositions(*manager.uiResource);
    const std::vector<std::size_t> loading = DrawPositions(*manager.uiLoading);
    ASSERT_EQ(dialog.size(), 3u) << "background, message and confirm control";
    ASSERT_EQ(loading.size(), 6u) << "screen, text, bar, fill, logo background and logo";
    EXPECT_GT(*std::min_element(dialog.begin(), dialog.end()), *std::max_element(loading.begin(), loading.end()));
}

TEST_F(BuiltInSceneTest, ATapOnTheConfirmControlReachesTheDialogThroughTheLoadingScreen) {
    R::ShowErrorMsg(R::ERRORTEXT_CONTENT_FTP);
    platform::CanvasUpdate::Run(engine->scene());
    platform::EventSystem* events = platform::EventSystem::current();
    ASSERT_NE(events, nullptr);

    const auto hits = events->RaycastAll(kConfirmCentre);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "Image_ChooseDone");

    events->PointerDown(1, kConfirmCentre);
    events->PointerUp(1, kConfirmCentre);
    EXPECT_TRUE(platform::Application::quitRequested()) << "the fatal dialog's tap ends the application";
    EXPECT_FALSE(R::instance().uiResource->activeSelf());
}

}  // namespace
}  // namespace quarnel
