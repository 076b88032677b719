/*
 * Checks the quads, lines and glyph textures that a Text makes from its string, as numbers and not
 * as drawn pixels. A test changes the fixture's label and then asks for vertices, lines or
 * texture, which follow the latest settings; a canvas update is needed only where a fitter has to
 * resize the rectangle first. Fonts, their rebuild listeners, the screen size and the app config
 * outlive a single test, so tests compare against a starting value, use a size of their own or
 * restore what they changed.
 */
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is global, so it is set here and not inherited from whichever test ran
        // before.
        Screen::SetSize(800, 600);
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        GameObject& label = scene.CreateObject("Label", &root);
        RectTransform& rt = label.UseRectTransform();
        // The rectangle is centred on its pivot, so local x runs from -200 to 200; the alignment
        // test relies on this.
        rt.sizeDelta = {400, 200};
        text = label.AddComponent<Text>();
        text->setFont(Font::Load(Font::kDefaultFontFile));
        text->setFontSize(20);
        CanvasUpdate::Run(scene);
    }

    Scene scene;
    // Owned by the label object in the scene above, so it must not be used once that object is
    // gone.
    Text* text = nullptr;
};

TEST_F(TextTest, FourVerticesPerVisibleGlyphInCornerOrder) {
    text->setColor({1, 1, 1, 1});
    text->setText("Hi 你好\n<color=#FF000080>紅 x</color>!");
    const auto& v = text->vertices();
    // Visible: H i 你 好 紅 x ! (the spaces, the line feed and the tags emit nothing).
    ASSERT_EQ(v.size(), 7u * 4);
    // One step per glyph. The corners run clockwise from the top left: top-left, top-right,
    // bottom-right, bottom-left.
    for (std::size_t q = 0; q < v.size(); q += 4) {
        EXPECT_EQ(v[q].position.y, v[q + 1].position.y);      // top-left, top-right share the top
        EXPECT_LT(v[q].position.x, v[q + 1].position.x);      // left before right
        EXPECT_EQ(v[q + 1].position.x, v[q + 2].position.x);  // bottom-right under top-right
        EXPECT_GT(v[q + 1].position.y, v[q + 2].position.y);
        EXPECT_EQ(v[q + 2].position.y, v[q + 3].position.y);
        EXPECT_EQ(v[q + 3].position.x, v[q].position.x);
        EXPECT_GT(v[q].uv0.y, v[q + 3].uv0.y);  // texture top above bottom
    }
    // Reading order along the first line, then the second line lower down.
    EXPECT_LT(v[0].position.x, v[4].position.x);
    // Vertex 8 belongs to the third glyph, 你: the space before it moves the pen but takes no
    // vertices.
    EXPECT_LT(v[4].position.x, v[8].position.x);
    // Vertex 16 starts 紅, the fifth visible glyph and the first on line two. Y goes up, so lower
    // means smaller; 15 instead of the full 20 leaves room for glyphs of different height.
    EXPECT_LT(v[16].position.y, v[0].position.y - 15);
    // Colour tags colour their glyphs; others keep the text colour.
    EXPECT_EQ(v[0].color, (Color32{255, 255, 255, 255}));
    // The tag's last two hex digits are alpha: 80 is 128.
    EXPECT_EQ(v[16].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(v[20].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(v[24].color, (Color32{255, 255, 255, 255}));
}

TEST_F(TextTest, TagsAreTextWhenMalformedOrRichTextIsOff) {
    text->setText("<color=nothing>a</color>");
    // The bad opening tag stays as 15 glyphs; the closing tag is still a tag.
    EXPECT_EQ(text->vertices().size(), 16u * 4);
    text->setSupportRichText(false);
    // With tags off each character is a glyph: 15 for the opening tag, 1 for the letter and 8 for
    // the closing tag.
    EXPECT_EQ(text->vertices().size(), 24u * 4);
    text->setSupportRichText(true);
    // Leaves four quads: a at vertex 0, b at 4, c at 8 and the quad tag's box at 12.
    text->setText("<b>a</b><i>b</i><size=40>c</size><quad a=x s=y size=30 h=30 c=1 o=0 />");
    const auto& v = text->vertices();
    ASSERT_EQ(v.size(), 4u * 4);
    // The quad tag is one placeholder box 30 wide; the <size> glyph is larger.
    EXPECT_FLOAT_EQ(v[13].position.x - v[12].position.x, 30);
    // Left corners, top minus bottom, give a glyph's height. The letters a and c are about equally
    // tall at one size, so the difference comes from 40 against 20.
    EXPECT_GT(v[8].position.y - v[11].position.y, v[0].position.y - v[3].position.y);
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    RectTransform& rt = text->rectTransform();
    // Narrow enough to force wrapping, and tall enough that no line is cut off at the bottom.
    rt.sizeDelta = {100, 400};
    text->setText("aaaa bbbb cccc");
    const auto& lines = text->cachedTextGenerator().lines();
    // Stops the test here if there is no second line, since lines[1] is read below.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].firstCharacter, 0);
    // Words start at characters 0, 5 and 10, so the check holds whether one or two words fit on
    // the first line.
    EXPECT_EQ(lines[1].firstCharacter % 5, 0);  // lines start at word starts
    // 14 characters less the two spaces.
    EXPECT_EQ(text->vertices().size(), 12u * 4);

    text->setText("一二三四五六七八九十");
    const TextGenerator& g = text->cachedTextGenerator();
    EXPECT_EQ(g.vertices().size(), 10u * 4);
    ASSERT_EQ(g.lines().size(), 2u);  // five 20-unit glyphs fit in 100
    // 100 / 20 = 5 glyphs on the first line, so the second starts at character 5 although the text
    // has no space to break at.
    EXPECT_EQ(g.lines()[1].firstCharacter, 5);

    text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->cachedTextGenerator().lines().size(), 1u);
    // Ten glyphs of 20 units, twice the rectangle's width of 100.
    EXPECT_NEAR(text->preferredWidth(), 200, 1);
}

TEST_F(TextTest, AlignmentAndTruncation) {
    RectTransform& rt = text->rectTransform();
    rt.sizeDelta = {400, 30};
    text->setText("x");
    text->setAlignment(TextAnchor::UpperLeft);
    // Copied as a number, because the vertices are made anew once the alignment changes.
    float left = text->vertices()[0].position.x;
    // The tolerance of 3 allows for the blank margin between a glyph's box and its ink.
    EXPECT_NEAR(left, -200, 3);
    text->setAlignment(TextAnchor::UpperRight);
    // Vertex 1 is the top-right corner, the one that meets the right edge.
    EXPECT_NEAR(text->vertices()[1].position.x, 200, 3);
    text->setAlignment(TextAnchor::MiddleCenter);
    const auto& v = text->vertices();
    EXPECT_NEAR((v[0].position.x + v[1].position.x) / 2, 0, 3);

    // One line of 20 pixels fits 30 units; the second line is cut off.
    text->setAlignment(TextAnchor::UpperLeft);
    text->setText("a\nb");
    EXPECT_EQ(text->vertices().size(), 4u);
    text->setVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->vertices().size(), 8u);
}

TEST_F(TextTest, LineSpacingAndFitterHeight) {
    GameObject& o = *text->gameObject();
    auto* fitter = o.AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    text->setText("a\nb\nc");
    // The fitter changes the rectangle only during a canvas update; reading the vertices alone
    // would leave the old height.
    CanvasUpdate::Run(scene);
    float single = text->rectTransform().rect().height;
    // A line is taller than the font size, so three of them exceed 60.
    EXPECT_GT(single, 3 * 20);
    text->setLineSpacing(2);
    CanvasUpdate::Run(scene);
    // Spacing scales the last line too, so the whole height doubles and not just the gaps between
    // lines.
    EXPECT_NEAR(text->rectTransform().rect().height, 2 * single, 0.01);
    const auto& v = text->vertices();
    ASSERT_EQ(v.size(), 12u);
    // Vertices 3 and 7 are the bottom-left corners of a and b, which both stand on their
    // baselines. single / 3 is one line at spacing 1, so the step is twice that; the tolerance
    // allows for rounding to whole pixels.
    EXPECT_NEAR(v[3].position.y - v[7].position.y, 2 * single / 3, 1.01);  // baselines
}

TEST_F(TextTest, GlyphTexturePerSizeHoldsTheGlyphCoverage) {
    text->setText("田");
    const auto& v = text->vertices();
    ASSERT_EQ(v.size(), 4u);
    const Texture2D* texture20 = text->mainTexture();
    ASSERT_NE(texture20, nullptr);
    EXPECT_EQ(texture20->formatCode(), static_cast<int>(TextureFormat::Alpha8));
    // The glyph's outline at its left edge is inked.
    int x = static_cast<int>(v[0].uv0.x * texture20->width()) + 1;
    // Texture coordinates are fractions, so multiplying by the size gives texel rows. They grow
    // upwards, which makes the top row the larger one and lets the loop run from yBottom to yTop.
    int yTop = static_cast<int>(v[0].uv0.y * texture20->height());
    int yBottom = static_cast<int>(v[3].uv0.y * texture20->height());
    float inked = 0;
    // The format holds alpha only, so coverage is read from a. The left side of 田 is one vertical
    // stroke, and the strongest texel of that column is enough.
    for (int y = yBottom; y < yTop; ++y) inked = std::max(inked, texture20->GetPixel(x, y).a);
    EXPECT_GT(inked, 0.5f);

    text->setFontSize(32);
    // Lays the text out at size 32, so that the texture asked for next is the one for the new
    // size.
    text->vertices();
    EXPECT_NE(text->mainTexture(), texture20);
}

// Glyphs 180 pixels high outgrow the first texture of that size at once; no
// other test uses the size. A listener that leaves while told is not told again.
TEST_F(TextTest, GrowingAGlyphTextureTellsTheRebuiltListeners) {
    FontPtr font = text->font();
    // The font is shared and may have grown before, so only the difference from this version
    // counts.
    const int versionBefore = font->textureVersion(180);
    std::vector<const Font*> told;
    int selfRemoving = 0;
    // Both listeners capture locals by reference, so neither may stay registered after the test
    // ends.
    const int keeper = Font::AddTextureRebuiltListener([&](Font& f) { told.push_back(&f); });
    int leaver = 0;
    // The callback captures leaver by reference, since its number is known only once this call
    // returns. Removing it from inside the callback checks that the list survives a change while
    // it is being told.
    leaver = Font::AddTextureRebuiltListener([&](Font&) {
        ++selfRemoving;
        Font::RemoveTextureRebuiltListener(leaver);
    });
    // A range loop over a literal also visits its closing zero character.
    for (char32_t c : U"甲乙丙丁戊己庚辛") font->GetGlyph(c, 180);
    Font::RemoveTextureRebuiltListener(keeper);
    const int rebuilds = font->textureVersion(180) - versionBefore;
    ASSERT_GE(rebuilds, 1);
    // Once per glyph that made it grow, however many times it doubled.
    EXPECT_GE(told.size(), 1u);
    // Several doublings for one glyph raise the version each time but are told once, so there can
    // be fewer calls than versions.
    EXPECT_LE(told.size(), static_cast<std::size_t>(rebuilds));
    for (const Font* f : told) EXPECT_EQ(f, font.get());
    EXPECT_EQ(selfRemoving, 1);
    const std::size_t toldBefore = told.size();
    for (char32_t c : U"壬癸子丑寅卯") font->GetGlyph(c, 180);
    // The texture has to grow again here, otherwise the unchanged count below would prove nothing.
    ASSERT_GT(font->textureVersion(180) - versionBefore, rebuilds);
    EXPECT_EQ(told.size(), toldBefore) << "a removed listener hears nothing";
}

TEST_F(TextTest, FontComesFromAppConfigAndAMissingOneLeavesTextsEmpty) {
    // A copy, put back at the end because the current config is global.
    AppConfig saved = AppConfig::Current();
    // Loading a missing file directly throws, while a Text that cannot get its font logs an error
    // and stays empty, as the last part shows.
    EXPECT_THROW(Font::Load("/nonexistent/font.ttf"), IoError);

    AppConfig::SetCurrent(AppConfig::FromText(R"({"font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"})"));
    GameObject& configured = scene.CreateObject("Configured", text->gameObject()->parent());
    configured.UseRectTransform().sizeDelta = {200, 50};
    // No setFont here: the text has to find its font through the config.
    auto* fromConfig = configured.AddComponent<Text>();
    fromConfig->setText("字");
    EXPECT_EQ(fromConfig->vertices().size(), 4u);
    // Equal pointers mean the font is shared and not loaded twice, so the configured path must
    // lead to the same font as the default.
    EXPECT_EQ(fromConfig->font(), Font::Load(Font::kDefaultFontFile));

    AppConfig::SetCurrent(AppConfig::FromText(R"({"font": "/nonexistent/font.ttf"})"));
    // Has to exist before the text first looks for its font, or the error would be missed.
    LogCapture log;
    GameObject& broken = scene.CreateObject("Broken", text->gameObject()->parent());
    broken.UseRectTransform().sizeDelta = {200, 50};
    auto* missing = broken.AddComponent<Text>();
    missing->setText("字");
    EXPECT_TRUE(missing->vertices().empty());
    EXPECT_EQ(missing->mainTexture(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI font unavailable"));
    AppConfig::SetCurrent(saved);
}

}  // namespace
}  // namespace quarnel::platform
