/*
 * Drives small UI widgets from both sides: scripts set members and call methods on them through
 * Lua globals, while the C++ side steps the engine and checks what changed. Expose joins the two
 * by creating a component and publishing it under a global name. Callbacks record what they
 * receive in Lua tables or a C++ vector, which the tests read afterwards.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "ui/GradientColor.h"
#include "ui/UIDropdown.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIInputField.h"
#include "ui/UIRawImage.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"

namespace quarnel::test {
namespace {

using platform::GameObject;

class SmallWidgetSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
    void TearDown() override {
        // The frame loader is static, and one test installs a lambda that captures a local vector
        // by reference; clearing it here keeps that lambda from being called in a later test.
        UIRawImageEx::SetFrameLoader({});
        ScriptFixture::TearDown();
    }
    template <class T>
    T* Expose(const char* name) {
        // The same name serves the scene object and the Lua global. lua_setglobal pops the pushed
        // value, so the stack stays level, and the returned pointer lets a test act on the
        // component from C++.
        GameObject& object = engine->scene().CreateObject(name);
        object.UseRectTransform();
        T* component = object.AddComponent<T>();
        lua_State* L = host->state()->L();
        binding::Push(L, component);
        lua_setglobal(L, name);
        return component;
    }
};

TEST_F(SmallWidgetSurfaceTest, RawImagesAnimateFromScriptsAndCallBackAtTheEnd) {
    Expose<UIRawImage>("strip");
    Expose<UIRawImageEx>("series");
    std::vector<std::string> loaded;
    UIRawImageEx::SetFrameLoader([&](platform::RawImage&, const std::string& name) { loaded.push_back(name); });
    Run(R"(
        ended = {}
        strip:ShiftUV(1, 2, 0.1, 1)
        strip:SetLoopEndCallBack(function() ended[#ended + 1] = 'strip' end)
        series:ContinuedPlay('Glow', 1, 2, 0.1, 1)
        series:SetLoopEndCallBack(function() ended[#ended + 1] = 'series' end)
    )");
    EXPECT_EQ(Eval("tostring(strip.shiftUV) .. ' ' .. strip.shiftCount .. ' ' .. series.TextureCount"), "true 2 2");
    // Two frames at 0.1 s each, played once, end within these 0.4 s, and each callback must have
    // run a single time.
    for (int i = 0; i < 4; ++i) engine->Step(0.1f);
    EXPECT_EQ(Eval("table.concat(ended, ' ')"), "strip series");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Glow_1", "Glow_2"}));
    // Four steps make each strip step 1/4 = 0.25 high. Order 9 lies beyond the two series frames,
    // so no third load follows.
    Run("strip.shiftCount = 4 strip:ChangeOrder(4) series:ChangeOrder(9)");
    EXPECT_EQ(Eval("strip.uvRect.height"), "0.25");
    EXPECT_EQ(loaded.size(), 2u);
}

// The installed surface hands frames to the legacy image store by name.
TEST_F(SmallWidgetSurfaceTest, SeriesFramesComeFromTheImageStore) {
    Expose<UIRawImageEx>("series");
    platform::LogCapture log;
    // Nothing replaces the loader here, and the log is read without an engine step, so the lookup
    // must happen inside this Run.
    Run("series:ContinuedPlay('NoSuchGlow', 1, 3, 0.1, 1) series:ChangeTexture()");
    bool asked = false;
    for (const auto& line : log.Lines()) asked |= line.text == "Get Png Fail !! NoSuchGlow_1 Not Found";
    EXPECT_TRUE(asked) << "the store was not asked for NoSuchGlow_1";
}

TEST_F(SmallWidgetSurfaceTest, DropdownListenersAreHeldOnceAndTheirErrorsReachTheScript) {
    Expose<UIDropdown>("dropdown");
    Run(R"(
        heard = {}
        dropdown:AddOption('one')
        dropdown:AddOption('two')
        local function listen(index) heard[#heard + 1] = index end
        dropdown:AddListener(listen)
        dropdown:AddListener(listen)
        dropdown.value = 1
        dropdown.value = 1
    )");
    // Two stored copies of `listen` notified by both assignments would give four entries; two are
    // expected.
    EXPECT_EQ(Eval("table.concat(heard, ' ')"), "1 1");
    EXPECT_EQ(Eval("dropdown.value"), "1");
    Run("dropdown:AddListener(function() error('listener broke') end)");
    EXPECT_NE(Eval("select(2, pcall(function() dropdown.value = 0 end))").find("listener broke"), std::string::npos);
}

TEST_F(SmallWidgetSurfaceTest, InputFieldListenersGetTheTextAndTheParameter) {
    auto* field = Expose<UIInputField>("field");
    engine->Step(0.02f);
    Run(R"(
        heard = {}
        field.parameter = {tag = 'nick'}
        field.onEndEvent = false
        field:AddListener(function(text, parameter) heard[#heard + 1] = text .. '/' .. parameter.tag end)
    )");
    field->setText("勇者");
    field->ActivateInputField();
    field->DeactivateInputField();
    EXPECT_EQ(Eval("table.concat(heard, ' ')"), "勇者/nick");
    Run("field:ClearListener()");
    field->setText("x");
    EXPECT_EQ(Eval("#heard"), "1");
}

TEST_F(SmallWidgetSurfaceTest, FocusGradientAndMaskMembers) {
    // Expose adds a single component, so this object is built by hand to carry an Image with the
    // dim material before UIFocusEffect joins it.
    GameObject& dim = engine->scene().CreateObject("dim");
    auto* image = dim.AddComponent<platform::Image>();
    image->setMaterial(std::make_shared<platform::Material>(platform::Material::kFocusDimShader));
    auto* focus = dim.AddComponent<UIFocusEffect>();
    binding::Push(host->state()->L(), focus);
    lua_setglobal(host->state()->L(), "focus");
    auto* gradient = Expose<GradientColor>("gradient");
    Expose<UIRawImageRaycastMask>("mask");
    engine->Step(0.02f);
    // The flat curve list reads as (time, value) pairs, (0, 0) and (1, 0.5), so Evaluate(1) gives
    // 0.5; direction 0 becomes Vertical.
    Run(R"(
        focus:Play({x = 10, y = 20, z = 0}, 30)
        radius = focus.focusMaterial:GetFloat('_Radius')
        gradient.direction = 0
        gradient.curve = {0, 0, 1, 0.5}
        gradient:Refresh()
    )");
    EXPECT_EQ(Eval("radius"), "1000");
    EXPECT_EQ(Eval("focus.focusMaterial.shaderName"), platform::Material::kFocusDimShader);
    EXPECT_EQ(gradient->direction, GradientColor::Direction::Vertical);
    EXPECT_FLOAT_EQ(gradient->curve.Evaluate(1), 0.5f);
    EXPECT_NE(Eval("select(2, pcall(function() gradient.direction = 3 end))").find("Vertical"), std::string::npos);
    EXPECT_EQ(Eval("UiEffect.GradientColor ~= nil"), "true");
    EXPECT_EQ(Eval("mask:IsRaycastLocationValid({x = 1, y = 1}, 'camera')"), "false") << "no raw image, no hit";
}

}  // namespace
}  // namespace quarnel::test
