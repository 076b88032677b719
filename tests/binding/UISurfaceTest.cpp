/*
 * Checks how UIEvent passes pointer events to Lua listeners and how a click plays its sound. The
 * fixture puts a component into the script global `button`; tests register listeners from scripts,
 * fire events by calling the handlers directly, and read the recorded globals back. The derived
 * fixture also registers the script host with Facade and replaces AudioManager with a recorder. A
 * click handles the sound before the listeners, so an error in the sound ends the click, while an
 * error in a script listener is logged and the others still run.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "framework/Facade.h"
#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventData.h"
#include "ui/UIEvent.h"

namespace quarnel::test {
namespace {

class UISurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        button = engine->scene().CreateObject("Button").AddComponent<UIEvent>();
        lua_State* L = host->state()->L();
        binding::Push(L, button);
        lua_setglobal(L, "button");
    }

    // The component belongs to the scene object, so the pointer is good only while the engine's
    // scene exists.
    UIEvent* button = nullptr;
};

TEST_F(UISurfaceTest, ScriptListenerRegisteredTwiceRunsOnceAndErrorsAreContained) {
    Run(R"(
        count = 0
        local function onClick(e) count = count + 1; clicked = e end
        button:SetListener(TriggerType.PointerClick, onClick)
        button:SetListener(TriggerType.PointerClick, onClick)
        button:SetListener(TriggerType.PointerClick, function() error('listener broke') end)
        button:SetListener(TriggerType.PointerClick, function(e) clicks = e.eventData.clickCount end)
        button.parameter = 'buy'
    )");
    // Four calls leave three listeners: `onClick` is the same function value both times and counts
    // once, while the other two are separate functions.
    EXPECT_EQ(button->listenerCount(TriggerType::PointerClick), 3u);
    platform::LogCapture log;
    platform::PointerEventData data;
    data.clickCount = 2;
    button->OnPointerClick(data);
    EXPECT_EQ(Eval("count"), "1");
    // The listener receives the component itself, so it also sees the parameter that the script
    // assigned after registering.
    EXPECT_EQ(Eval("clicked == button and clicked.parameter"), "buy");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "listener broke"));
    // This listener was registered after the failing one, so its value shows that dispatch went on
    // past the error.
    EXPECT_EQ(Eval("clicks"), "2");

    Run("button:ClearListener()");
    button->OnPointerClick(data);
    EXPECT_EQ(Eval("count"), "1");
    // 16 is still a valid TriggerType, as the next test shows; 17 is refused with an error that
    // names the type.
    EXPECT_NE(Eval("select(2, pcall(button.SetListener, button, 17, print))").find("TriggerType"), std::string::npos);
}

TEST_F(UISurfaceTest, EventMembersFromScripts) {
    // The event data is created in Lua and handed back to a native handler, so it crosses the
    // binding both ways. The time is assigned after the handler call because a dispatch can write
    // the same static, as a click does.
    Run(R"(
        local data = PointerEventData.New()
        data.clickCount = 3
        button:SetListener(TriggerType.PointerDown, function(e) down = e.eventData.clickCount end)
        button:OnPointerDown(data)
        UILuaEvent.latestEventTime = 42
        button.clickScale = true
    )");
    EXPECT_EQ(Eval("down"), "3");
    EXPECT_FLOAT_EQ(UILuaEvent::latestEventTime, 42.0f);
    EXPECT_TRUE(button->clickScale);
    EXPECT_EQ(Eval("TriggerType.IntToEnum(16) == TriggerType.Cancel"), "true");
    EXPECT_EQ(Eval("button.gameObject.name"), "Button");
}

// The click sound goes through the registered script host; without one the
// bridge plays nothing.
class UISurfaceClickSoundTest : public UISurfaceTest {
protected:
    void SetUp() override {
        UISurfaceTest::SetUp();
        Facade::AddManager("LuaManager", host);
        // The recorder keeps the type of the second argument too, so a number and a string with
        // the same text can be told apart.
        Run("AudioManager = { PlayOnce = function(path, n) played = path .. ':' .. tostring(n) .. ':' .. type(n) end }");
    }
    void TearDown() override {
        // The registration is held outside the fixture, so it is taken out before the base
        // teardown ends the host.
        Facade::RemoveManager("LuaManager");
        UISurfaceTest::TearDown();
    }
};

TEST_F(UISurfaceClickSoundTest, AClickPlaysTheSoundBeforeTheListenersAndAFailingSoundEndsIt) {
    // Moves the engine clock off zero, so that the time recorded by the click can be told from an
    // untouched value.
    engine->Step(0.25f);
    UILuaEvent::latestEventTime = -1;
    platform::PointerEventData data;
    button->OnPointerClick(data);
    EXPECT_EQ(Eval("played"), "nil") << "no clickAudioPath, no sound";
    Run("button.clickAudioPath = 'Sound/click'");
    button->OnPointerClick(data);
    EXPECT_EQ(Eval("played"), "Sound/click:0:number");
    EXPECT_FLOAT_EQ(UILuaEvent::latestEventTime, static_cast<float>(platform::Time::time()));
    EXPECT_GT(UILuaEvent::latestEventTime, 0.0f);

    Run(R"(
        AudioManager.PlayOnce = function() error('no such sound') end
        button:SetListener(TriggerType.PointerClick, function() ran = true end)
    )");
    // A native listener stands beside the script one to show that the sound's error stops both
    // kinds.
    button->SetListener(TriggerType::PointerClick, [](UILuaEvent&) { ADD_FAILURE() << "host listener ran"; });
    // No dispatch would write a negative time, so -1 surviving the click proves that none took
    // place.
    UILuaEvent::latestEventTime = -1;
    try {
        button->OnPointerClick(data);
        ADD_FAILURE() << "the sound's error reaches the event system";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("no such sound"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Eval("ran"), "nil");
    EXPECT_FLOAT_EQ(UILuaEvent::latestEventTime, -1.0f) << "nothing was dispatched";
}

}  // namespace
}  // namespace quarnel::test
