/*
 * Checks glyph styles and fallback fonts by measuring the pixels that the fonts rasterize, then
 * draws one mixed line and compares it with a stored picture. Coverage copies a glyph's pixels out
 * of the font's texture, and Ink and MeanColumn reduce them to numbers that show weight and slant.
 * A glyph has to be requested before its pixels are read, and at the size whose texture Coverage
 * looks up.
 */
#include "GoldenImage.h"
#include "UiFixture.h"

#include "platform/config/AppConfig.h"
#include "platform/present/Presenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

#include <filesystem>

namespace quarnel::platform {
namespace {

// Used both to request glyphs and to find their texture in Coverage; the two must agree or the
// glyph's position would refer to another texture.
constexpr int kSize = 48;

// The glyph's coverage, top row first, read back from the font's texture
// (which holds its rows bottom first).
std::vector<std::uint8_t> Coverage(Font& font, const Font::Glyph& g) {
    const Texture2D& texture = *font.texture(kSize);
    std::vector<std::uint8_t> out;
    for (int row = 0; row < g.height; ++row) {
        // Turns a row counted from the top into one counted from the bottom: with a height of 256
        // and g.y = 10, the glyph's first row is texture row 245.
        const int textureRow = texture.height() - 1 - (g.y + row);
        for (int col = 0; col < g.width; ++col) {
            out.push_back(texture.rawData()[static_cast<std::size_t>(textureRow) * texture.width() + g.x + col]);
        }
    }
    return out;
}

// Total coverage, used as a measure of how heavy a glyph is.
long Ink(const std::vector<std::uint8_t>& coverage) {
    long sum = 0;
    for (std::uint8_t v : coverage) sum += v;
    return sum;
}

// The coverage-weighted mean column of rows [from, to).
double MeanColumn(const std::vector<std::uint8_t>& coverage, const Font::Glyph& g, int from, int to) {
    double weighted = 0, total = 0;
    for (int row = from; row < to; ++row) {
        for (int col = 0; col < g.width; ++col) {
            const double v = coverage[static_cast<std::size_t>(row) * g.width + col];
            weighted += v * col;
            total += v;
        }
    }
    // Rows without any ink give 0 instead of a division by zero. Coverage of 100 in column 2 and
    // 300 in column 3 gives (200 + 900) / 400 = 2.75.
    return total > 0 ? weighted / total : 0;
}

TEST(FontStyleTest, BoldThickensAndWidensWhileItalicSlantsTheSameAdvance) {
    Font font(Font::kSymbolFontFile);
    const Font::Glyph plain = font.GetGlyph('l', kSize);
    const Font::Glyph bold = font.GetGlyph('l', kSize, FontStyle::Bold);
    const Font::Glyph italic = font.GetGlyph('l', kSize, FontStyle::Italic);
    const auto plainInk = Coverage(font, plain);

    EXPECT_GT(bold.width, plain.width);
    EXPECT_GT(bold.advance, plain.advance);
    // Bold must carry more than a quarter more ink than plain, so a difference from rounding alone
    // does not pass.
    EXPECT_GT(Ink(Coverage(font, bold)), Ink(plainInk) * 5 / 4);

    // An upright stem has its top and bottom in the same columns; a slanted
    // one leans right going up, by about a fifth of its height.
    const int h = plain.height;
    EXPECT_NEAR(MeanColumn(plainInk, plain, 0, h / 4), MeanColumn(plainInk, plain, h - h / 4, h), 0.5);
    const auto italicInk = Coverage(font, italic);
    // Row 0 is the top, so a lean to the right gives a positive difference. The two bands are
    // about three quarters of the height apart, so a slant of one fifth gives roughly 0.15 h,
    // between the limits below.
    const double lean = MeanColumn(italicInk, italic, 0, h / 4) - MeanColumn(italicInk, italic, h - h / 4, h);
    EXPECT_GT(lean, 0.1 * h);
    EXPECT_LT(lean, 0.3 * h);
    EXPECT_FLOAT_EQ(italic.advance, plain.advance);
    EXPECT_GT(italic.width, plain.width);

    // Each style is its own entry: asking again returns what was made first.
    EXPECT_EQ(font.GetGlyph('l', kSize).width, plain.width);
    // The styles combine: the slant makes the glyph wider than italic alone, while the advance is
    // that of bold.
    const Font::Glyph both = font.GetGlyph('l', kSize, FontStyle::BoldAndItalic);
    EXPECT_GT(both.width, italic.width);
    EXPECT_FLOAT_EQ(both.advance, bold.advance);
}

TEST(FontStyleTest, MissingCharactersComeFromTheFirstFallbackThatHasThem) {
    auto latin = std::make_shared<Font>(Font::kSymbolFontFile);
    auto cjk = std::make_shared<Font>(Font::kDefaultFontFile);
    // These guard the premise: if the first font had this character, no fallback would be
    // consulted and the comparisons below would prove nothing.
    ASSERT_FALSE(latin->HasCharacter(U'中'));
    ASSERT_FALSE(cjk->HasCharacter(U'⚔'));

    const Font::Glyph notdef = latin->GetGlyph(U'中', kSize);
    // A separate Font object, so that latin stays without fallbacks and keeps showing what a
    // missing character looks like.
    auto mixed = std::make_shared<Font>(Font::kSymbolFontFile);
    mixed->setFallbacks({cjk});
    const Font::Glyph fromFallback = mixed->GetGlyph(U'中', kSize);
    const Font::Glyph direct = cjk->GetGlyph(U'中', kSize);
    EXPECT_EQ(fromFallback.width, direct.width);
    EXPECT_EQ(fromFallback.height, direct.height);
    EXPECT_FLOAT_EQ(fromFallback.advance, direct.advance);
    // The fallback's glyph is read from mixed's own texture, and its pixels equal those in the
    // fallback font itself.
    EXPECT_EQ(Coverage(*mixed, fromFallback), Coverage(*cjk, direct));
    EXPECT_NE(Coverage(*mixed, fromFallback), Coverage(*latin, notdef));
    // Its own characters stay its own.
    EXPECT_EQ(Coverage(*mixed, mixed->GetGlyph('A', kSize)), Coverage(*latin, latin->GetGlyph('A', kSize)));
}

TEST(FontStyleTest, DefaultFontTakesTheConfiguredFallbacksAndLeavesOutUnreadableOnes) {
    // The configuration is shared by the process. It is put back before the first assertion, so a
    // failed check cannot leave the test's fonts behind.
    const AppConfig before = AppConfig::Current();
    AppConfig::SetCurrent(AppConfig::FromText(std::string(R"({"font": ")") + Font::kSymbolFontFile +
                                              R"(", "fallbackFonts": ["/nonexistent/none.ttf", ")" +
                                              Font::kDefaultFontFile + R"("]})"));
    auto font = Font::Default();
    AppConfig::SetCurrent(before);
    ASSERT_EQ(font->fallbacks().size(), 1u);
    // Compares the objects, not their contents: loading the same file again gives the font already
    // in the list.
    EXPECT_EQ(font->fallbacks()[0], Font::Load(Font::kDefaultFontFile));

    // Without a setting, the default font comes first and the symbol font second.
    const auto standard = Font::ConfiguredFallbackFiles(AppConfig(), "/ro");
    ASSERT_EQ(standard.size(), 2u);
    EXPECT_EQ(standard[0], Font::kDefaultFontFile);
    EXPECT_EQ(standard[1], Font::kSymbolFontFile);
    // A relative entry is resolved against the folder passed in.
    const auto relative = Font::ConfiguredFallbackFiles(AppConfig::FromText(R"({"fallbackFonts": ["f/a.ttf"]})"), "/ro");
    EXPECT_EQ(relative, std::vector<std::filesystem::path>{"/ro/f/a.ttf"});
}

class StyledTextTest : public testing::UiFixture {};

TEST_F(StyledTextTest, OneLineMixesStylesScriptsAndSymbols) {
    auto font = std::make_shared<Font>(Font::kDefaultFontFile);
    font->setFallbacks({std::make_shared<Font>(Font::kSymbolFontFile)});
    Text& text = *Box("Styled", {10, 10, 300, 60}).AddComponent<Text>();
    text.setFont(font);
    text.setFontSize(24);
    // Tags and spaces produce no quads, so 4 + 5 + 2 + 2 + 5 = 18 characters are drawn, with four
    // vertices each.
    text.setText("<b>Bold</b> <i>Slant</i> 中文 ⚔☃ plain");
    // Every character draws: the symbols come from the fallback.
    ASSERT_EQ(text.vertices().size(), 4u * 18);
    for (std::size_t q = 0; q < text.vertices().size(); q += 4) {
        // Corner 1 must lie to the right of corner 0, so a glyph that collapsed to zero width is
        // caught.
        EXPECT_GT(text.vertices()[q + 1].position.x, text.vertices()[q].position.x) << "glyph " << q / 4;
    }

    auto presenter = Presenter::CreateOffscreen(320, 80);
    // The canvas, the screen and the offscreen target share one size, and Layout runs after the
    // change so that the picture is drawn with the new positions.
    canvas->referenceResolution = {320, 80};
    Screen::SetSize(320, 80);
    Layout();
    presenter->Draw(scene());
    test::ExpectMatchesGolden({presenter->width(), presenter->height(), presenter->ReadPixels()},
                              std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/platform_ui/golden/styled_text.png");
}

}  // namespace
}  // namespace quarnel::platform
