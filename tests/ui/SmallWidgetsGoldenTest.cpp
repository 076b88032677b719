/*
 * Draws one small scene off screen and compares its pixels with a stored picture, covering colour
 * gradients, two kinds of outline and the focus effect together. The scene is built in code,
 * frames are run until the focus has stopped moving, and only then is it drawn and read back. A
 * change to a position, colour or text here changes the picture and needs a new stored one.
 */
#include "../platform_ui/GoldenImage.h"
#include "../platform_ui/UiFixture.h"

#include "platform/present/Presenter.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "ui/GradientColor.h"
#include "ui/OutlineEffects.h"
#include "ui/UIFocusEffect.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quarnel {
namespace {

using namespace platform;

class SmallWidgetsGoldenTest : public testing::UiFixture {
protected:
    Text& Title(Rect at, const char* content, int size) {
        Text& text = *Box("Title", at).AddComponent<Text>();
        text.setFont(Font::Load(Font::kDefaultFontFile));
        text.setFontSize(size);
        text.setAlignment(TextAnchor::MiddleCenter);
        text.setText(content);
        return text;
    }
};

// A tiled panel with a gold-to-red outlined title and a blue-green one,
// under the focus effect narrowed onto a button.
TEST_F(SmallWidgetsGoldenTest, AFocusedButtonUnderGradientOutlinedTitles) {
    // Has to match the size of the offscreen presenter below.
    Screen::SetSize(480, 320);
    ImageBox("Panel", {0, 0, 480, 320}).setColor({0.16f, 0.2f, 0.3f, 1});
    for (int i = 0; i < 6; ++i) {
        const float shade = 0.3f + 0.1f * static_cast<float>(i);
        // The tiles are 76 apart, so the sixth spans 400 to 460 and leaves the same margin of 20
        // as on the left.
        ImageBox("Tile", {20.0f + 76 * static_cast<float>(i), 40, 60, 60}).setColor({shade, 0.5f, 1 - shade, 1});
    }
    ImageBox("Button", {300, 140, 120, 44}).setColor({0.95f, 0.75f, 0.2f, 1});

    Text& gold = Title({20, 220, 440, 70}, "勇者之路 Quarnel", 40);
    auto* goldGradient = gold.gameObject()->AddComponent<GradientColor>();
    goldGradient->direction = GradientColor::Direction::Vertical;
    goldGradient->colorTop = {1, 0.9f, 0.3f, 1};
    goldGradient->colorBottom = {0.9f, 0.2f, 0.1f, 1};
    auto* outline = gold.gameObject()->AddComponent<Outline8>();
    outline->effectColor = {0.1f, 0.05f, 0, 1};
    outline->effectDistance = {2, 2};

    Text& sea = Title({20, 120, 260, 60}, "海港 123", 32);
    auto* seaGradient = sea.gameObject()->AddComponent<GradientColor>();
    seaGradient->direction = GradientColor::Direction::Horizontal;
    seaGradient->colorLeft = {0.3f, 0.6f, 1, 1};
    seaGradient->colorRight = {0.3f, 1, 0.6f, 1};
    sea.gameObject()->AddComponent<CircleOutline>()->effectDistance = {2, 2};

    Image& dim = ImageBox("Focus", {0, 0, 480, 320});
    dim.setColor({0, 0, 0, 0.4f});
    dim.raycastTarget = false;
    dim.setMaterial(std::make_shared<Material>(Material::kFocusDimShader));
    auto* focus = dim.gameObject()->AddComponent<UIFocusEffect>();
    // Play throws when the effect has no material, so the material is set and a frame run first.
    Frame();
    // This is the centre of the button: 300 + 120 / 2 and 140 + 44 / 2.
    focus->Play({360, 162, 0}, 70);
    // 1.5 s in all, well past the end of the narrowing, so the picture does not depend on a moment
    // in the animation.
    for (int i = 0; i < 30; ++i) Frame(0.05f);

    auto presenter = Presenter::CreateOffscreen(480, 320);
    presenter->Draw(scene());
    test::ExpectMatchesGolden({presenter->width(), presenter->height(), presenter->ReadPixels()},
                              std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/ui/golden/small_widgets.png");
}

}  // namespace
}  // namespace quarnel
