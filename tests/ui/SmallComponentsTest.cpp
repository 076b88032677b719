/*
 * Checks a focus effect that narrows a circle through material values, a checker that has texts
 * rebuilt after their font's glyph texture grows, and a frame-rate display. Each group has its own
 * fixture, and time passes only through Frame(dt). The effect and the checker do their work in
 * frame steps, so a test acts, runs frames, and then reads the material or the recorded names. The
 * frame-rate tests change application-wide settings, which their fixture puts back afterwards.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/core/Error.h"
#include "platform/engine/Application.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "ui/DynamicFontChecker.h"
#include "ui/FPSDisplay.h"
#include "ui/UIFocusEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

using namespace platform;

class UIFocusEffectTest : public testing::UiFixture {
protected:
    // The material is on the image before the effect is added and the first frame runs, since the
    // effect takes its material from there. It uses that same object and not a copy, so the tests
    // can read the values through `material`.
    void SetUp() override {
        Image& image = ImageBox("Dim", {0, 0, 800, 600});
        material = std::make_shared<Material>(Material::kFocusDimShader);
        image.setMaterial(material);
        effect = image.gameObject()->AddComponent<UIFocusEffect>();
        Frame();
    }
    MaterialPtr material;
    UIFocusEffect* effect = nullptr;
};

TEST_F(UIFocusEffectTest, StartsFullyOpenThenNarrowsOntoThePointAndResets) {
    EXPECT_EQ(effect->focusMaterial, material);
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 1000);
    EXPECT_EQ(material->GetVector("_Center"), (Vector4{0, 0, 0, 0}));

    effect->Play({120, 80, 5}, 60);
    EXPECT_FLOAT_EQ(effect->miniRaduis, 60);
    EXPECT_EQ(material->GetVector("_Center"), (Vector4{120, 80, 5, 0}));
    // After 0.2 s the radius must lie strictly between 1000 and 60. The five frames below bring
    // the total to 0.7 s, by which time it rests at exactly 60.
    Frame(0.1f);
    Frame(0.1f);
    const float midway = material->GetFloat("_Radius");
    EXPECT_LT(midway, 1000);
    EXPECT_GT(midway, 60);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 60);

    // Reset comes in the middle of a narrowing, so the frames after it would show the radius
    // shrinking if it were still running.
    effect->Play({10, 10, 0}, 20);
    Frame(0.1f);
    Frame(0.1f);
    effect->Reset();
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 1000);
    EXPECT_EQ(material->GetVector("_Center"), (Vector4{0, 0, 0, 0}));
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 1000) << "the narrowing stays paused";
}

// An image without a material of its own leaves focusMaterial null. Play then throws, but Reset
// must still be callable.
TEST_F(UIFocusEffectTest, WithoutAMaterialPlayFails) {
    auto* bare = ImageBox("Bare", {0, 0, 10, 10}).gameObject()->AddComponent<UIFocusEffect>();
    Frame();
    EXPECT_EQ(bare->focusMaterial, nullptr);
    EXPECT_THROW(bare->Play({0, 0, 0}, 10), StateError);
    EXPECT_NO_THROW(bare->Reset());
}

class DynamicFontCheckerTest : public testing::UiFixture {
protected:
    Text& Label(const char* name, FontPtr font) {
        Text& text = *Box(name, {0, 0, 100, 40}).AddComponent<Text>();
        text.setFont(std::move(font));
        text.setText("字");
        // The callback keeps its own share of the vector and does not use `this`. The name is kept
        // as a bare pointer, so callers pass string literals.
        text.RegisterDirtyVerticesCallback([heard = dirtied, name] { heard->push_back(name); });
        return text;
    }
    // Outlives the engine, which marks the texts dirty once more as it ends.
    std::shared_ptr<std::vector<std::string>> dirtied = std::make_shared<std::vector<std::string>>();
};

// Glyphs 190 pixels high fill the first glyph texture of that size at once
// and make it grow; no other test uses that size.
TEST_F(DynamicFontCheckerTest, TextsOfARebuiltFontRebuildAtTheNextLateStep) {
    FontPtr font = Font::Load(Font::kDefaultFontFile);
    auto* checker = scene().CreateObject("Checker").AddComponent<DynamicFontChecker>();
    Label("Uses it", font);
    Label("No font", nullptr);
    Frame();
    dirtied->clear();
    // The glyphs are asked of the font directly, so no text changes and a dirty mark can only come
    // from the checker.
    for (char32_t c : U"甲乙丙丁戊己") font->GetGlyph(c, 190);
    EXPECT_TRUE(dirtied->empty()) << "nothing is told before the late step";
    Frame();
    EXPECT_EQ(*dirtied, (std::vector<std::string>{"Uses it"}));
    dirtied->clear();
    Frame();
    EXPECT_TRUE(dirtied->empty()) << "each rebuild is told once";

    checker->setEnabled(false);
    // These characters were not used above, so the font has to make new glyphs for them.
    for (char32_t c : U"庚辛壬癸子丑寅卯辰巳") font->GetGlyph(c, 190);
    Frame();
    EXPECT_TRUE(dirtied->empty()) << "a disabled checker stops listening";
}

class FPSDisplayTest : public testing::UiFixture {
protected:
    void TearDown() override {
        Application::SetTargetFrameRate(0);
        Application::SetVSyncCount(1);
    }
};

TEST_F(FPSDisplayTest, LineFormat) {
    // 1/60 s is 16.67 ms, rounded to one decimal, and the rate is rounded to a whole number.
    EXPECT_EQ(FPSDisplay::Describe(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Describe(0.05f), "50.0 ms (20 fps)");
    EXPECT_EQ(FPSDisplay::Describe(0.0125f), "12.5 ms (80 fps)");
}

TEST_F(FPSDisplayTest, HoldsTheFrameRateSmoothsAndShowsTheLine) {
    auto* display = scene().CreateObject("FPS").AddComponent<FPSDisplay>();
    display->target = 30;
    Frame(0.02f);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // The average starts at 0 and moves a tenth of the way to each new frame time: 0.02 * 0.1 =
    // 0.002, then 0.002 + (0.02 - 0.002) * 0.1 = 0.0038.
    EXPECT_NEAR(display->smoothedFrameSeconds(), 0.002f, 1e-6f);
    Frame(0.02f);
    EXPECT_NEAR(display->smoothedFrameSeconds(), 0.0038f, 1e-6f);

    Application::SetTargetFrameRate(90);
    Frame(0.02f);
    EXPECT_EQ(Application::targetFrameRate(), 30) << "re-applied when it differs";

    GameObject* label = scene().Find("FPSDisplay Text");
    ASSERT_NE(label, nullptr);
    Text& text = *label->GetComponent<Text>();
    EXPECT_EQ(text.text(), FPSDisplay::Describe(display->smoothedFrameSeconds()));
    EXPECT_EQ(text.fontSize(), 600 / 25);
    EXPECT_EQ(text.color(), (Color{0, 0, 0.5f, 1}));
    Layout();
    const Rect placed = text.rectTransform().rect();
    // Corner 0 is the bottom left one. Adding half the height below gives the middle of the left
    // edge, expected at half of the 600 high canvas.
    const Vector2 leftMiddle = text.rectTransform().GetWorldCorners()[0];
    EXPECT_FLOAT_EQ(leftMiddle.x, 0);
    EXPECT_NEAR(leftMiddle.y + placed.height / 2, 300, 1e-3f);
}

}  // namespace
}  // namespace quarnel
