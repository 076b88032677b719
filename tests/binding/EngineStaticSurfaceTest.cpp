/*
 * Checks the static tables that scripts use for time, input, screen, application and system facts.
 * Window events go in through the event system and become visible to polling scripts only with the
 * next engine step, so each input check follows the pattern deliver, step, poll. The platform
 * settings behind the other tables are static and outlive a fixture, which is why they are
 * restored either in the test that changes them or in TearDown.
 */
#include "script/ScriptFixture.h"

#include "platform/device/SystemInfo.h"
#include "platform/engine/Application.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Screen.h"
#include "platform/web/Reachability.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using platform::InputEvent;
using platform::InputKey;
using Kind = InputEvent::Kind;

class EngineStaticSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        events = engine->scene().CreateObject("EventSystem").AddComponent<platform::EventSystem>();
    }
    // Undoes the frame rate, the quit request and the forced reachability here, so that they are
    // reset even when a test stops early.
    void TearDown() override {
        platform::Application::SetTargetFrameRate(0);
        platform::Application::ResetQuit();
        platform::Reachability::SetMode(platform::Reachability::Mode::Auto);
        ScriptFixture::TearDown();
    }
    void Deliver(const InputEvent& event) { platform::DeliverInput(*events, event); }
    // What the scripts see of the keys and buttons in one frame.
    std::string Polled() {
        // Six flags in a fixed order: Up held, Up pressed, Up released, left button held, left
        // button pressed, left button released. The last is asked through KeyCode.Mouse0, so it
        // also covers mouse buttons read as keys.
        return Eval("table.concat({tostring(Input.GetKey(KeyCode.UpArrow)), tostring(Input.GetKeyDown(KeyCode.UpArrow)), "
                    "tostring(Input.GetKeyUp(KeyCode.UpArrow)), tostring(Input.GetMouseButton(0)), "
                    "tostring(Input.GetMouseButtonDown(0)), tostring(Input.GetKeyUp(KeyCode.Mouse0))}, ' ')");
    }

    platform::EventSystem* events = nullptr;
};

TEST_F(EngineStaticSurfaceTest, TimeAdvancesOverEngineFramesAndItsScaleSlowsGameTimeOnly) {
    engine->Step(0.1f);
    engine->Step(0.1f);
    EXPECT_EQ(Eval("Time.frameCount"), "2");
    EXPECT_EQ(Eval("string.format('%.2f %.2f', Time.time, Time.deltaTime)"), "0.20 0.10");
    Run("Time.timeScale = 0.5");
    engine->Step(0.1f);
    // Only the third frame runs at half speed: 0.20 + 0.1 * 0.5 = 0.25 of game time, against 0.30
    // unscaled.
    EXPECT_EQ(Eval("string.format('%.2f %.2f %.2f %.2f', Time.time, Time.deltaTime, Time.unscaledTime, "
                   "Time.unscaledDeltaTime)"),
              "0.25 0.05 0.30 0.10");
    Run("Time.fixedDeltaTime = 0.05");
    EXPECT_FLOAT_EQ(engine->fixedDeltaTime(), 0.05f);
    // A negative scale and a write to the read-only frame counter both raise an error, which pcall
    // turns into false.
    EXPECT_EQ(Eval("pcall(function() Time.timeScale = -1 end)"), "false");
    EXPECT_EQ(Eval("pcall(function() Time.frameCount = 1 end)"), "false");
}

TEST_F(EngineStaticSurfaceTest, KeysAndMouseButtonsFromWindowEventsAreDownForOneFrame) {
    EXPECT_EQ(Polled(), "false false false false false false");
    Deliver({.kind = Kind::Key, .key = InputKey::Up});
    // Pointer -1 is the left mouse button; the touch test uses pointer 0 for a finger.
    Deliver({.kind = Kind::PointerDown, .pointerId = -1, .position = {30, 40}});
    // The events belong to the next frame.
    EXPECT_EQ(Polled(), "false false false false false false");
    engine->Step(0.02f);
    // Key and button are each held and newly pressed in this frame, and nothing is released.
    EXPECT_EQ(Polled(), "true true false true true false");
    EXPECT_EQ(Eval("Input.mousePosition"), "(30.00, 40.00, 0.00)");
    // A repeat of a held key is no new press.
    Deliver({.kind = Kind::Key, .key = InputKey::Up});
    engine->Step(0.02f);
    // Both stay held, but the pressed flags last for one frame only, and the repeated key event
    // does not set them again.
    EXPECT_EQ(Polled(), "true false false true false false");
    Deliver({.kind = Kind::KeyUp, .key = InputKey::Up});
    Deliver({.kind = Kind::PointerUp, .pointerId = -1, .position = {31, 41}});
    engine->Step(0.02f);
    // A release shows for one frame in which the key no longer counts as held; the step after it
    // clears everything.
    EXPECT_EQ(Polled(), "false false true false false true");
    engine->Step(0.02f);
    EXPECT_EQ(Polled(), "false false false false false false");
    // Key codes the window never passes are never down.
    EXPECT_EQ(Eval("Input.GetKey(KeyCode.A) or Input.GetKey(KeyCode.F5)"), "false");
    EXPECT_EQ(Eval("KeyCode.A .. ' ' .. KeyCode.Alpha1 .. ' ' .. KeyCode.F12 .. ' ' .. KeyCode.Escape"), "97 49 293 27");
}

TEST_F(EngineStaticSurfaceTest, TouchesBeginMoveAndEndFrameByFrame) {
    Deliver({.kind = Kind::PointerDown, .pointerId = 0, .position = {10, 10}});
    engine->Step(0.02f);
    // Kept as an expression, not a result, so that each check reads the current frame. The phase
    // prints as a number: 0 for begun, 1 for moved, 2 for resting.
    const std::string touch = "Input.touchCount .. ' ' .. Input.GetTouch(0).phase .. ' ' .. tostring(Input.GetTouch(0).position)";
    EXPECT_EQ(Eval(touch), "1 0 (10.00, 10.00)");
    engine->Step(0.02f);
    // A frame without an event leaves the finger in place, and its phase goes from begun to
    // resting.
    EXPECT_EQ(Eval(touch), "1 2 (10.00, 10.00)");
    Deliver({.kind = Kind::PointerMove, .pointerId = 0, .position = {15, 12}});
    engine->Step(0.02f);
    // The delta is measured from the previous position: 15 - 10 = 5 and 12 - 10 = 2.
    EXPECT_EQ(Eval(touch + " .. ' ' .. tostring(Input.GetTouch(0).deltaPosition)"), "1 1 (15.00, 12.00) (5.00, 2.00)");
    Deliver({.kind = Kind::PointerUp, .pointerId = 0, .position = {15, 12}});
    engine->Step(0.02f);
    // An ended touch stays listed for one frame so that scripts can see it end. Only the next step
    // removes it, and asking for touch 0 then raises an error.
    EXPECT_EQ(Eval("Input.GetTouch(0).phase == TouchPhase.Ended"), "true");
    engine->Step(0.02f);
    EXPECT_EQ(Eval("Input.touchCount"), "0");
    EXPECT_THAT(Eval("select(2, pcall(Input.GetTouch, 0))"), ::testing::HasSubstr("no touch 0"));
}

TEST_F(EngineStaticSurfaceTest, ScreenApplicationAndSystemInfoReadThePlatform) {
    platform::Screen::SetSize(800, 1200);
    platform::DeviceFacts facts;
    facts.deviceModel = "Test Phone";
    facts.processorCount = 6;
    facts.deviceType = platform::DeviceType::Handheld;
    platform::SystemInfo::SetCurrent(facts);
    // Forces the offline state, so the reachability check does not depend on the machine's
    // network.
    platform::Reachability::SetMode(platform::Reachability::Mode::Offline);
    EXPECT_EQ(Eval("Screen.width .. 'x' .. Screen.height .. ' ' .. Screen.orientation"), "800x1200 1");
    Run("Screen.sleepTimeout = SleepTimeout.NeverSleep Screen.autorotateToPortrait = false");
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::SleepTimeout::NeverSleep);
    EXPECT_FALSE(platform::Screen::autorotation().portrait);
    // The script wrote only the portrait flag; the other directions must keep their values.
    EXPECT_TRUE(platform::Screen::autorotation().landscapeLeft);
    // Screen settings are static and TearDown leaves them alone, so they are put back here.
    platform::Screen::SetAutorotation({true, true, true, true});
    platform::Screen::SetSleepTimeout(platform::Screen::SleepTimeout::SystemSetting);
    platform::Screen::SetSize(1280, 720);

    EXPECT_EQ(Eval("SystemInfo.deviceModel .. ' ' .. SystemInfo.processorCount .. ' ' .. "
                   "tostring(SystemInfo.deviceType == DeviceType.Handheld)"),
              "Test Phone 6 true");
    EXPECT_EQ(Eval("Application.platform == RuntimePlatform.Android"), "true");
    EXPECT_EQ(Eval("Application.internetReachability == NetworkReachability.NotReachable"), "true");
    EXPECT_EQ(Eval("Application.persistentDataPath"), data.generic_string());
    Run("Application.targetFrameRate = 30");
    EXPECT_EQ(platform::Application::targetFrameRate(), 30);
    std::string opened;
    // The opener stands in for a browser and captures a local by reference, so it is replaced
    // below before that local goes out of scope.
    platform::Application::SetUrlOpener([&](const std::string& url) { opened = url; });
    Run("Application.OpenURL('https://example.org/help') Application.Quit()");
    platform::Application::SetUrlOpener({});
    EXPECT_EQ(opened, "https://example.org/help");
    // Quit only records a request, so the script and the test run on; TearDown clears the flag.
    EXPECT_TRUE(platform::Application::quitRequested());
    Run("QualitySettings.vSyncCount = 0");
    EXPECT_EQ(platform::Application::vSyncCount(), 0);
}

}  // namespace
}  // namespace quarnel::test
