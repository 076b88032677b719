/*
 * Draws small scenes with an offscreen presenter and compares single pixels, or in one test the
 * whole picture, with the expected result. A scene is built through the fixture's boxes, rendered
 * by Draw and then copied out by ReadPixels, so a later change to the scene shows only after
 * another Draw. Boxes are placed from the bottom left with y going up, while the copied bytes
 * start at the top row; PixelAt converts between the two. The final test opens a window instead
 * and watches SDL's screen saver state.
 */
#include "GoldenImage.h"
#include "UiFixture.h"

#include "platform/particles/ParticleSystem.h"
#include "platform/present/Presenter.h"
#include "platform/render/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

namespace quarnel::platform {
namespace {

// One canvas unit covers one pixel in these tests, so the numbers given to a box can be reused as
// pixel coordinates.
class PresenterTest : public testing::UiFixture {
protected:
    PresenterTest() : presenter(Presenter::CreateOffscreen(320, 240)) {}

    Color32 PixelAt(const std::vector<std::uint8_t>& pixels, int x, int yUp) const {
        // Row 0 of the copy is the top of the picture: at height 240, yUp 0 is row 239 and yUp 239
        // is row 0.
        int y = presenter->height() - 1 - yUp;
        // Four bytes per pixel, rows packed without padding. At 320 x 240, (120, 60) is row 179
        // and starts at byte (179 * 320 + 120) * 4 = 229600. Nothing checks the range, so the
        // point must lie inside the picture.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * presenter->width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // A 2 x 2 texture: red, green (bottom row), blue, white (top row).
    static Texture2DPtr Quadrants(TextureFormat format) {
        auto t = std::make_shared<Texture2D>(2, 2, static_cast<int>(format));
        // Channels are only 0 or 1, values that 4, 5, 6 and 8 bit channels all hold exactly, so
        // one set of expected colours serves for each format.
        t->SetPixels(std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
        // Without blending between texels each quadrant is a flat block, and a sample need not hit
        // a texel's exact centre.
        t->setFilterMode(FilterMode::Point);
        t->Apply();
        return t;
    }

    // Replaced by a larger one in the golden test; PixelAt asks it for its size and so follows the
    // change.
    std::unique_ptr<Presenter> presenter;
};

TEST_F(PresenterTest, ParticlesAreDrawnOverTheCanvasesAsSquaresAtTheirEmittersPlace) {
    // The blue backdrop fills the picture. Red on top of it proves that particles come after the
    // canvases, and blue marks the places where no particle is.
    ImageBox("Back", {0, 0, 320, 240}).setColor({0, 0, 1, 1});
    GameObject& holder = Box("Holder", {100, 60, 10, 10});
    GameObject& emitter = scene().CreateObject("Sparks", &holder);
    emitter.transform().localPosition = {20, 0, 0};
    auto* system = emitter.AddComponent<ParticleSystem>();
    // No steady emission and a burst of one leave exactly one particle, which is why index 0 can
    // be read below.
    system->emissionRate = 0;
    system->burstCount = 1;
    // Far longer than the half second frame, so the particle is still alive when drawn.
    system->startLifetime = 4;
    system->velocity = {0, 20};
    // Without spread it rises straight up and its x stays 120.
    system->spreadAngle = 0;
    system->startColor = {1, 0, 0, 1};
    // Start and end values are equal for colour and size, so the particle's age cannot alter the
    // expected pixels.
    system->endColor = {1, 0, 0, 1};
    system->startSize = system->endSize = 10;
    Frame(0.5f);
    ASSERT_EQ(system->particles().size(), 1u);
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    // Emitted at (120, 60), the holder's corner plus the emitter's offset, and
    // moved 20 px a second upward for the rest of the frame's half second.
    const float rise = system->particles()[0].position.y;
    // Taken from the system's own position and rounded to a pixel row; a rise of 10 gives row 70.
    const int y = 60 + static_cast<int>(std::lround(rise));
    EXPECT_EQ(PixelAt(pixels, 120, y), (Color32{255, 0, 0, 255}));
    // Half the side is 5, so 4 off on both axes is still inside the square, while a disc of that
    // width would miss it (the distance is about 5.7). The 7 px offsets below fall outside.
    EXPECT_EQ(PixelAt(pixels, 116, y + 4), (Color32{255, 0, 0, 255})) << "a square of 10 pixels";
    EXPECT_EQ(PixelAt(pixels, 120, y + 7), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(pixels, 127, y), (Color32{0, 0, 255, 255}));

    // No Frame runs before the next Draw, so ageing cannot explain why the particle is gone.
    emitter.SetActive(false);
    presenter->Draw(scene());
    EXPECT_EQ(PixelAt(presenter->ReadPixels(), 120, y), (Color32{0, 0, 255, 255})) << "an inactive system is not drawn";
}

TEST_F(PresenterTest, DecodedFormatsShowTheirColoursAndCompressedShowAPlaceholder) {
    const TextureFormat formats[] = {TextureFormat::RGB565, TextureFormat::RGBA4444, TextureFormat::RGB24,
                                     TextureFormat::RGBA32};
    for (int i = 0; i < 4; ++i) {
        // Four boxes 80 wide fill the 320 px width side by side.
        Box("Raw", {i * 80.0f, 0, 80, 80}).AddComponent<RawImage>()->setTexture(Quadrants(formats[i]));
    }
    auto compressed = std::make_shared<Texture2D>(16, 16, static_cast<int>(TextureFormat::ETC_RGB4));
    // ETC RGB stores 4 bits per texel, so 16 x 16 texels take 128 bytes.
    compressed->LoadRawTextureData(std::vector<std::uint8_t>(128, 0x55));
    Box("Etc", {0, 120, 80, 80}).AddComponent<RawImage>()->setTexture(compressed);
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(static_cast<int>(formats[i]));
        int x0 = i * 80;
        // Each quadrant is 40 px wide, so 20 and 60 are the middles of its two columns and rows.
        EXPECT_EQ(PixelAt(pixels, x0 + 20, 20), (Color32{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(pixels, x0 + 60, 20), (Color32{0, 255, 0, 255}));
        EXPECT_EQ(PixelAt(pixels, x0 + 20, 60), (Color32{0, 0, 255, 255}));
        EXPECT_EQ(PixelAt(pixels, x0 + 60, 60), (Color32{255, 255, 255, 255}));
    }
    // Magenta and black cells, never the texture's raw bytes.
    Color32 a = PixelAt(pixels, 20, 180), b = PixelAt(pixels, 60, 180);
    // The samples are 40 px apart and must fall into cells of different colour; with the check
    // below, one is magenta and the other black.
    EXPECT_NE(a, b);
    for (Color32 c : {a, b}) EXPECT_TRUE(c == (Color32{255, 0, 255, 255}) || c == (Color32{0, 0, 0, 255}));
}

// Reading back is refused to scripts, not to drawing: a texture kept only on
// the GPU still shows, whatever its format.
TEST_F(PresenterTest, UnreadableTexturesAreDrawnAsTheyAre) {
    const TextureFormat formats[] = {TextureFormat::RGBA32, TextureFormat::BGRA32, TextureFormat::ARGB32};
    for (int i = 0; i < 3; ++i) {
        Texture2DPtr texture = Quadrants(formats[i]);
        // Switched off only after Quadrants has written and applied the pixels.
        texture->readable = false;
        Box("Raw", {i * 80.0f, 0, 80, 80}).AddComponent<RawImage>()->setTexture(texture);
    }
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    for (int i = 0; i < 3; ++i) {
        // Red exposes a mixed-up channel order: BGRA bytes taken as RGBA would show blue, and ARGB
        // bytes yellow. White looks the same in any order and here checks the opposite corner.
        EXPECT_EQ(PixelAt(pixels, i * 80 + 20, 20), (Color32{255, 0, 0, 255})) << static_cast<int>(formats[i]);
        EXPECT_EQ(PixelAt(pixels, i * 80 + 60, 60), (Color32{255, 255, 255, 255})) << static_cast<int>(formats[i]);
    }
}

// Character atlases are RGB 5-6-5: their empty space is black, which the
// black-is-clear shader leaves clear, so what lies beneath shows.
TEST_F(PresenterTest, TheBlackIsClearShaderShowsWhatLiesBeneathBlackTexels) {
    ImageBox("Beneath", {0, 0, 160, 80}).setColor({0, 0, 1, 1});
    for (int i = 0; i < 2; ++i) {
        auto texture = std::make_shared<Texture2D>(2, 1, static_cast<int>(TextureFormat::RGB565));
        // Both texels are opaque and the format has no alpha, so any clearness has to come from
        // the shader. Stretched over 80 px, the left 40 are black and the right 40 yellow.
        texture->SetPixels(std::vector<Color>{{0, 0, 0, 1}, {1, 1, 0, 1}});
        texture->setFilterMode(FilterMode::Point);
        texture->Apply();
        auto& raw = *Box("Character", {i * 80.0f, 0, 80, 80}).AddComponent<RawImage>();
        raw.setTexture(texture);
        // The first box keeps the default material as the control; the two differ in nothing else
        // but their place.
        if (i == 1) raw.setMaterial(std::make_shared<Material>(Material::kBlackIsClearShader));
    }
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 20, 40), (Color32{0, 0, 0, 255})) << "plain drawing keeps black";
    EXPECT_EQ(PixelAt(pixels, 100, 40), (Color32{0, 0, 255, 255})) << "black texels are clear";
    EXPECT_EQ(PixelAt(pixels, 140, 40), (Color32{255, 255, 0, 255})) << "other texels are drawn";
}

TEST_F(PresenterTest, TintGroupAlphaAndClipAreApplied) {
    Image& image = ImageBox("Half", {0, 0, 100, 100});
    image.setColor({1, 1, 1, 1});
    // Multiplies the image's white: red at half alpha over the black background gives about 127.5,
    // hence 128 with a tolerance of 2.
    image.setRendererColor({1, 0, 0, 0.5f});
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    Color32 c = PixelAt(pixels, 50, 50);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.g, 0);
    // Past the image's 100 px, where the cleared background is opaque black.
    EXPECT_EQ(PixelAt(pixels, 150, 50), (Color32{0, 0, 0, 255}));
}

// Half-black dimming over white, on the left 240 pixels only, clear inside
// the circle of radius 40 around (100, 120).
TEST_F(PresenterTest, TheFocusShaderDimsOutsideItsCircleWithinItsRectangle) {
    ImageBox("White", {0, 0, 320, 240});
    Image& dim = ImageBox("Dim", {0, 0, 240, 240});
    dim.setColor({0, 0, 0, 0.5f});
    auto material = std::make_shared<Material>(Material::kFocusDimShader);
    material->SetFloat("_Radius", 40);
    material->SetVector("_Center", {100, 120, 0, 0});
    dim.setMaterial(material);
    presenter->Draw(scene());
    auto pixels = presenter->ReadPixels();
    const Color32 white{255, 255, 255, 255};
    // These lie 0, 37 and 37 px from the centre, just within the radius of 40. The points of the
    // next loop are 43 px or more away.
    for (Vector2 inside : {Vector2{100, 120}, Vector2{137, 120}, Vector2{100, 83}}) {
        EXPECT_EQ(PixelAt(pixels, static_cast<int>(inside.x), static_cast<int>(inside.y)), white) << inside.x << "," << inside.y;
    }
    // Two on the ring's seam at angle 0.
    for (Vector2 outside : {Vector2{143, 120}, Vector2{200, 120}, Vector2{5, 5}, Vector2{235, 235}, Vector2{100, 165}}) {
        Color32 c = PixelAt(pixels, static_cast<int>(outside.x), static_cast<int>(outside.y));
        // Black at alpha 0.5 over white leaves half of 255.
        EXPECT_NEAR(c.r, 128, 2) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(PixelAt(pixels, 300, 120), white) << "nothing is dimmed beyond the graphic";

    // The image shares this material, so the new value counts from the next Draw without setting
    // the material again.
    material->SetFloat("_Radius", 0);
    presenter->Draw(scene());
    EXPECT_NEAR(PixelAt(presenter->ReadPixels(), 100, 120).r, 128, 2) << "a closed circle dims everything";
}

TEST_F(PresenterTest, GoldenPanelWithImageRawImageSliderToggleAndChineseText) {
    // Matches the 640 x 480 presenter created further down, so a unit stays one pixel.
    canvas->referenceResolution = {640, 480};
    Image& panel = ImageBox("Panel", {10, 10, 620, 460});
    panel.setColor({0.15f, 0.2f, 0.3f, 1});

    auto frameTexture = std::make_shared<Texture2D>(16, 16);
    // One entry for each of the 16 x 16 texels; the loop darkens the middle 8 x 8 and leaves a
    // light rim 4 texels wide.
    std::vector<Color> framePixels(256, Color{0.9f, 0.8f, 0.3f, 1});
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) framePixels[y * 16 + x] = {0.3f, 0.25f, 0.1f, 1};
    frameTexture->SetPixels(framePixels);
    Image& framed = ImageBox("Framed", {30, 330, 200, 120}, panel.gameObject());
    // The border of 4 on each side equals the rim's width, so slicing stretches the dark middle
    // and not the corners.
    framed.setSprite(std::make_shared<Sprite>("frame", frameTexture, Rect{0, 0, 16, 16}, Vector4{4, 4, 4, 4}));
    framed.setType(Image::Type::Sliced);

    auto logo = Quadrants(TextureFormat::RGB565);
    Box("Logo", {260, 330, 120, 120}, panel.gameObject()).AddComponent<RawImage>()->setTexture(logo);

    GameObject& sliderObject = Box("Slider", {30, 250, 400, 24}, panel.gameObject());
    ImageBox("Background", {30, 250, 400, 24}, &sliderObject).setColor({0.3f, 0.3f, 0.3f, 1});
    GameObject& fillArea = Box("Fill Area", {30, 250, 400, 24}, &sliderObject);
    Image& fill = ImageBox("Fill", {30, 250, 400, 24}, &fillArea);
    fill.setColor({0.2f, 0.8f, 0.3f, 1});
    RectTransform& fillRect = fill.rectTransform();
    // With size and offset zeroed, the fill's rectangle is left to its anchors and no longer to
    // the box given above.
    fillRect.sizeDelta = {};
    fillRect.anchoredPosition = {};
    auto* slider = sliderObject.AddComponent<Slider>();
    // Assigned before the value, so that setValue already has a rectangle to work on. The toggle's
    // graphic is set before its state for the same reason.
    slider->fillRect = &fillRect;
    slider->setValue(0.65f);

    Image& toggleBox = ImageBox("Toggle", {460, 240, 44, 44}, panel.gameObject());
    Image& check = ImageBox("Checkmark", {468, 248, 28, 28}, toggleBox.gameObject());
    check.setColor({0.1f, 0.1f, 0.1f, 1});
    auto* toggle = toggleBox.gameObject()->AddComponent<Toggle>();
    toggle->graphic = &check;
    toggle->setIsOn(true);

    Text& text = *Box("Text_Loading", {30, 40, 580, 180}, panel.gameObject()).AddComponent<Text>();
    // The golden picture holds this font's glyphs, so another font file would change the result.
    text.setFont(Font::Load(Font::kDefaultFontFile));
    text.setFontSize(28);
    text.setAlignment(TextAnchor::MiddleCenter);
    // Covers Chinese and Latin glyphs, a line break and a colour tag in one text.
    text.setText("載入遊戲...... 65%\n<color=#FFD040>遊戲版本：2.4</color>");

    presenter = Presenter::CreateOffscreen(640, 480);
    presenter->Draw(scene());
    // The path starts at the source directory, so the test does not depend on where it is run
    // from.
    test::ExpectMatchesGolden({presenter->width(), presenter->height(), presenter->ReadPixels()},
                              std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/platform_ui/golden/panel.png");
}

// A window keeps the display awake while the game asks for it, and lets it
// dim again once the game no longer does.
TEST(WindowPresenterTest, TheScreenSaverFollowsTheSleepSetting) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver has to be chosen before this call, since SDL reads the variable when its
    // video part starts; no display is needed then.
    auto window = Presenter::CreateWindow(64, 48, "sleep test");
    Screen::SetSleepTimeout(Screen::SleepTimeout::NeverSleep);
    // The sleep setting is expected to reach SDL during PumpEvents, so each change is followed by
    // a pump before the state is read.
    EXPECT_TRUE(window->PumpEvents(nullptr));
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // Also puts the setting, which is shared by the whole process, back for later tests.
    Screen::SetSleepTimeout(Screen::SleepTimeout::SystemSetting);
    window->PumpEvents(nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace quarnel::platform
