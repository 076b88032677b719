/*
 * Drives a JmpDrawer from Lua and checks the result on the raw image it draws to. Each test starts
 * with a Character object holding both components, plus a small two-frame texture that scripts can
 * turn into an atlas. The tests go from plain variables, through cached builds and their listener,
 * to an atlas made by a script and shown with DrawSpecial, and end with the textures the drawer
 * refuses. Atlas making finishes some frames later, so that test steps the engine until its
 * callback has run.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"
#include "sprite/JmpDrawer.h"
#include "sprite/TexturePool.h"

#include <chrono>
#include <thread>

namespace quarnel::test {
namespace {

// The widget and drawer pointers belong to the scene object, so they are usable only until the
// base fixture is torn down.
class CharacterSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        platform::GameObject& object = engine->scene().CreateObject("Character");
        object.UseRectTransform();
        // The raw image goes on before the drawer, which exposes it to scripts as rawImage.
        widget = object.AddComponent<platform::RawImage>();
        drawer = object.AddComponent<sprite::JmpDrawer>();
        // Two 2x1 frames stacked: animation 0 red on the left, animation 1 blue on the right.
        texture.SetPixels(std::vector<platform::Color>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}});
        lua_State* L = host->state()->L();
        binding::Push(L, &texture);
        lua_setglobal(L, "texture");
        Run(R"(drawer = GameObject.Find("Character"):GetComponent("JmpDrawer"))");
    }
    // The order matters: the drawer lets go of its pooled atlas first, then the pool is emptied,
    // and only then does the scene that owns the drawer go away.
    void TearDown() override {
        drawer->Disable();
        sprite::TexturePool::Clear();
        ScriptFixture::TearDown();
    }
    void StepUntil(const std::string& condition) {
        for (int frame = 0; frame < 5000 && Eval(condition) != "true"; ++frame) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An ASSERT in a helper leaves only the helper, so the calling test still runs on after a
        // timeout.
        ASSERT_EQ(Eval(condition), "true");
    }

    platform::Texture2D texture{2, 2, static_cast<int>(platform::TextureFormat::RGBA32)};
    platform::RawImage* widget = nullptr;
    sprite::JmpDrawer* drawer = nullptr;
};

TEST_F(CharacterSurfaceTest, VariablesReadAndWriteTheDrawer) {
    Run(R"(
        calls = 0
        listener = function() calls = calls + 1 end
        drawer.luaListener = listener
        drawer.offsetX = 7
        drawer.offsetY = -3
        drawer.color = {r = 1, g = 0.5, b = 0.25, a = 1}
    )");
    EXPECT_EQ(drawer->offsetX, 7);
    EXPECT_EQ(drawer->offsetY, -3);
    // The colour set on the drawer shows up on the widget itself.
    EXPECT_EQ(widget->color(), (platform::Color{1, 0.5f, 0.25f, 1}));
    // rawequal proves that the script gets its own function back and not a wrapper around it.
    EXPECT_EQ(Eval("rawequal(drawer.luaListener, listener)"), "true");
    EXPECT_EQ(Eval("drawer.rawImage == GameObject.Find('Character'):GetComponent('RawImage')"), "true");
    EXPECT_EQ(Eval("tostring(drawer.active) .. ',' .. tostring(drawer.atlas)"), "false,nil");
    EXPECT_EQ(Eval("drawer.color.g"), "0.5");
    EXPECT_NE(Eval("select(2, pcall(function() drawer.active = true end))").find("read-only"), std::string::npos);
    Run("drawer.luaListener = nil");
    EXPECT_FALSE(drawer->luaListener);
}

TEST_F(CharacterSurfaceTest, BuildsTakeFifteenArgumentsAndOnlyCallTheListenerWhenNothingChanged) {
    platform::LogCapture log;
    // Clearing the role pictures makes the first build fail without calling the listener, so
    // failed is 0. The second call has the same arguments, finds its key unchanged and only calls
    // the listener, which takes calls to 1.
    Run(R"(
        RolePicManager.Clear()
        calls = 0
        drawer.luaListener = function() calls = calls + 1 end
        drawer:GenerateAndDraw(10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, -5, {8, 0})
        failed = calls
        drawer:GenerateAndDraw(10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, -5, {8, 0})
    )");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Generate Atlas Error !! role picture index is not loaded"));
    EXPECT_EQ(Eval("failed .. ',' .. calls"), "0,1") << "the failed build keeps its key";
    // The key joins the fourteen numbers with underscores and then adds the list entries, here 8
    // and 0.
    EXPECT_EQ(drawer->atlasKey, "10_0_0_0_0_0_0_0_0_1_2_3_4_-5_8_0");
    // With no picture ids the drawer is disabled and its key dropped, yet the listener is still
    // called, so calls goes from 1 to 2.
    Run("drawer:GenerateAndDraw2(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, -5, nil)");
    EXPECT_EQ(Eval("calls"), "2") << "no pictures: disabled, and the listener hears it";
    EXPECT_FALSE(drawer->atlasKey);
}

TEST_F(CharacterSurfaceTest, AScriptsAtlasIsShownThroughDrawSpecial) {
    // The sheet comes from TexturePool because DrawSpecial takes no other texture. Setting shown
    // is the callback's last step, which makes it the signal to wait for.
    Run(R"(
        local jmp = Jmp.New(ERolePart.Body, texture, 2)
        JmpAtlasMaker.GenerateAtlas(jmp, nil, function(width, height, format, bytes, rects)
            sheet = TexturePool.Get(nil, width, height, format)
            drawer:DrawSpecial(sheet, width, height, rects)
            shown = drawer:Draw(1, 4, true)
        end)
    )");
    StepUntil("shown ~= nil");
    EXPECT_EQ(Eval("shown"), "0");
    EXPECT_TRUE(widget->enabled());
    // Drawing animation 1 selects the rect stored under key 100.
    EXPECT_EQ(widget->uvRect(), drawer->specialRects->at(100).uvRect);
    EXPECT_EQ(widget->rectTransform().localScale.x, -1);
    EXPECT_EQ(Eval("widget == nil and drawer.active"), "true");
    // Animation 1 has a single frame of height 1; an animation the atlas lacks counts 0 frames and
    // raises no error.
    EXPECT_EQ(Eval("drawer:GetFrameCount(1) .. ',' .. drawer:GetFrameCount(2) .. ',' .. drawer:GetHeight(1)"), "1,0,1");
    // Draw returned 0 for the valid animation as well, so only the hidden widget tells that
    // animation 7 was not found.
    EXPECT_EQ(Eval("drawer:Draw(7, 0)"), "0");
    EXPECT_FALSE(widget->enabled());
    Run("drawer:DrawDefault()");
    // DrawDefault has already left the drawer inactive, so Disable has nothing to do and returns
    // false.
    EXPECT_EQ(Eval("tostring(drawer.active) .. ',' .. tostring(drawer:Disable())"), "false,false");
}

TEST_F(CharacterSurfaceTest, OnlyPooledTexturesAreTakenIn) {
    EXPECT_NE(Eval("select(2, pcall(drawer.DrawSpecial, drawer, texture, 2, 2, {}))").find("not handed out by TexturePool"),
              std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(function() drawer.atlas = texture end))").find("not handed out"), std::string::npos);
    Run(R"(
        pooled = TexturePool.Get(nil, 8, 8, 7)
        drawer.atlas = pooled
    )");
    EXPECT_EQ(Eval("drawer.atlas == pooled"), "true");
    // Holding an atlas is enough for Disable to return true, even though nothing was drawn.
    EXPECT_EQ(Eval("tostring(drawer:Disable())"), "true");
    // A nil sheet gets past the pool check, so the error comes from the rect table, whose value 5
    // is not an AtlasRect.
    EXPECT_NE(Eval("select(2, pcall(drawer.DrawSpecial, drawer, nil, 2, 2, {[0] = 5}))").find("AtlasRect"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
