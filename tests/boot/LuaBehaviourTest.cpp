/*
 * Checks how LuaBehaviour ties a scene object to the Lua table of the same name and routes button
 * clicks to Lua functions. The fixture defines a LoginPanel table whose Awake and Start record
 * that they ran; tests add the behaviour to an object with that name and step the engine once.
 * Scripts then register functions for a child button, and Click fires it. The click route depends
 * on the button, the recorded function and the living behaviour, and the tests take these away one
 * at a time.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "boot/LuaBehaviour.h"
#include "framework/Facade.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventData.h"

namespace quarnel::test {
namespace {

class LuaBehaviourTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        Facade::AddManager("LuaManager", host);
        Run(R"(
            LoginPanel = {}
            function LoginPanel.Awake(go) awoke = go.name end
            function LoginPanel.Start() started = true end
        )");
    }
    void TearDown() override {
        // Facade's registration is not tied to the fixture, so it is removed before the host goes;
        // otherwise the name would lead to a host that is gone.
        Facade::RemoveManager("LuaManager");
        ScriptFixture::TearDown();
    }

    // Calls the handler directly with default event data, so no input has to be simulated and the
    // button's own checks still apply.
    void Click(platform::Button& button) {
        platform::PointerEventData press;
        button.OnPointerClick(press);
    }
};

TEST_F(LuaBehaviourTest, ButtonClicksReachTheRecordedFunctionUntilItIsRemoved) {
    platform::GameObject& panel = engine->scene().CreateObject("LoginPanel");
    auto* behaviour = panel.AddComponent<LuaBehaviour>();
    platform::GameObject& ok = engine->scene().CreateObject("Button_OK", &panel);
    auto* button = ok.AddComponent<platform::Button>();
    engine->Step(0.016f);
    EXPECT_EQ(Eval("awoke"), "LoginPanel");
    EXPECT_EQ(Eval("started"), "true");

    lua_State* L = host->state()->L();
    binding::Push(L, behaviour);
    lua_setglobal(L, "behaviour");
    binding::Push(L, &ok);
    lua_setglobal(L, "ok");
    // The second AddClick for the same object replaces the function of the first and does not add
    // to it, so one click appends one entry.
    Run(R"(
        clicks = {}
        behaviour:AddClick(ok, function(go) clicks[#clicks + 1] = 'first ' .. go.name end)
        behaviour:AddClick(ok, function(go) clicks[#clicks + 1] = 'second ' .. go.name end)
    )");
    Click(*button);
    EXPECT_EQ(Eval("table.concat(clicks, ',')"), "second Button_OK") << "one listener, the latest function";

    button->setInteractable(false);
    Click(*button);
    EXPECT_EQ(Eval("#clicks"), "1") << "a button that is not interactable does not click";
    button->setInteractable(true);

    // The button is interactable again by now, so a count that stays at 1 is due to the removal
    // alone.
    Run("behaviour:RemoveClick(ok)");
    Click(*button);
    EXPECT_EQ(Eval("#clicks"), "1");

    platform::LogCapture log;
    engine->Destroy(panel);
    engine->Step(0.016f);
    EXPECT_TRUE(log.Contains("~LoginPanel was destroy!"));
}

TEST_F(LuaBehaviourTest, AButtonThatOutlivesItsBehaviourClicksNothing) {
    platform::GameObject& panel = engine->scene().CreateObject("LoginPanel");
    auto* behaviour = panel.AddComponent<LuaBehaviour>();
    // The button is on a child object and not on the panel, so it survives the removal of the
    // behaviour below.
    platform::GameObject& ok = engine->scene().CreateObject("Button_OK", &panel);
    auto* button = ok.AddComponent<platform::Button>();
    engine->Step(0.016f);
    lua_State* L = host->state()->L();
    binding::Push(L, behaviour);
    lua_setglobal(L, "behaviour");
    binding::Push(L, &ok);
    lua_setglobal(L, "ok");
    Run("clicks = 0\nbehaviour:AddClick(ok, function() clicks = clicks + 1 end)");
    Click(*button);
    // Shows that the route worked beforehand, so an unchanged count later means that the
    // behaviour's end cut it.
    ASSERT_EQ(Eval("clicks"), "1");

    // Destroys the component and not its object; the panel and the button stay in the scene.
    engine->Destroy(*behaviour);
    engine->Step(0.016f);
    Click(*button);
    EXPECT_EQ(Eval("clicks"), "1");
    EXPECT_EQ(button->onClick.listenerCount(), 1u) << "the listener stays on the button, inert";
}

}  // namespace
}  // namespace quarnel::test
