/*
 * Checks the vertices that the gradient, outline and letter spacing effects leave in a graphic's
 * mesh, as numbers and not as pictures. A typical test creates an image or text through the
 * fixture, adds the effect, sets its fields, has the mesh rebuilt and compares colours or
 * positions. The helpers rely on the mesh being a list of quads of four vertices, starting at the
 * top left. Setting a field does not update an existing mesh by itself; Refresh or
 * MarkGraphicDirty does that. The response curve and the tag filter are tested without a scene.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "ui/GradientColor.h"
#include "ui/LetterSpacing.h"
#include "ui/OutlineEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

using namespace platform;

class MeshEffectsTest : public testing::UiFixture {
protected:
    // The colours of the quad's vertices: top-left, top-right, bottom-right, bottom-left.
    static std::vector<Color32> Colours(const std::vector<UIVertex>& quads) {
        std::vector<Color32> colours;
        for (const UIVertex& v : quads) colours.push_back(v.color);
        return colours;
    }
};

// Vertices at y 50 (bottom) and 100 (top): the box reaches down to the
// origin, so the bottom edge sits halfway up the gradient. Expected bytes by
// hand: own colour 128/255 red, times the gradient, times 255, rounded.
TEST_F(MeshEffectsTest, VerticalGradientCountsFromTheOriginLine) {
    Image& image = ImageBox("Above", {0, 0, 100, 50});
    // A pivot of -1 lies one height below the bottom edge. With the pivot at y 0 and a height of
    // 50, the box covers 50 to 100.
    image.rectTransform().pivot = {0, -1};
    image.setColor({128 / 255.0f, 1, 1, 1});
    auto* gradient = image.gameObject()->AddComponent<GradientColor>();
    gradient->direction = GradientColor::Direction::Vertical;
    gradient->colorBottom = {0, 0, 0, 1};
    gradient->colorTop = {1, 0.5f, 0.25f, 1};
    Layout();
    const std::vector<UIVertex>& quads = image.vertices();
    ASSERT_EQ(quads.size(), 4u);
    // Confirms the bottom edge the expected colours depend on, so a layout change fails here and
    // not as a puzzling colour.
    ASSERT_FLOAT_EQ(quads[3].position.y, 50);
    // At 50 of 100 the gradient is {0.5, 0.25, 0.125}. Red is 128 x 0.5 = 64, green 255 x 0.25 =
    // 63.75, rounded to 64, and blue 255 x 0.125 = 31.875, rounded to 32.
    const Color32 halfway{64, 64, 32, 255};
    const Color32 top{128, 128, 64, 255};
    EXPECT_EQ(Colours(quads), (std::vector<Color32>{top, top, halfway, halfway}));
}

TEST_F(MeshEffectsTest, EachDirectionMixesItsOwnColours) {
    struct Case {
        GradientColor::Direction direction;
        std::vector<Color32> expected;  // top-left, top-right, bottom-right, bottom-left
    };
    // A 100 x 100 white box on the origin; top white, bottom grey 0.5; left
    // red, right blue.
    const Color32 white{255, 255, 255, 255}, grey{128, 128, 128, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Both multiplies the two gradients: the bottom right corner is blue times grey, 255 x 0.5 =
    // 127.5, rounded to 128. The top corners keep pure red and blue because the top colour is
    // white.
    const Case cases[] = {
        {GradientColor::Direction::Vertical, {white, white, grey, grey}},
        {GradientColor::Direction::Horizontal, {red, blue, blue, red}},
        {GradientColor::Direction::Both, {red, blue, Color32{0, 0, 128, 255}, Color32{128, 0, 0, 255}}},
    };
    Image& image = ImageBox("Box", {0, 0, 100, 100});
    auto* gradient = image.gameObject()->AddComponent<GradientColor>();
    // Only the bottom colour is set, so the white, red and blue expected above also pin the
    // component's defaults.
    gradient->colorBottom = {0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        gradient->direction = c.direction;
        gradient->Refresh();
        EXPECT_EQ(Colours(image.vertices()), c.expected);
    }
}

TEST_F(MeshEffectsTest, TheCurveShapesTheGradientAndRefreshReappliesIt) {
    Image& image = ImageBox("Tall", {0, 0, 10, 100});
    auto* gradient = image.gameObject()->AddComponent<GradientColor>();
    gradient->direction = GradientColor::Direction::Vertical;
    gradient->curve = ResponseCurve({{0, 1}, {1, 1}});  // top colour all the way down
    Layout();
    const Color32 white{255, 255, 255, 255};
    EXPECT_EQ(Colours(image.vertices()), (std::vector<Color32>(4, white)));
    gradient->colorTop = {0, 1, 0, 1};
    EXPECT_EQ(image.vertices()[0].color, white) << "settings apply on Refresh";
    gradient->Refresh();
    // Vertex 3 is at the bottom left. It turns green too because the flat curve gives the top
    // colour at each height.
    EXPECT_EQ(image.vertices()[3].color, (Color32{0, 255, 0, 255}));
}

TEST(ResponseCurveTest, StraightBetweenKeysAndFlatBeyond) {
    // The keys are deliberately out of order, so the curve has to sort them by time. At 0.25,
    // halfway between {0, 0} and {0.5, 1}, the value is 0.5; at -1 and 2 it stays at the nearest
    // key's value.
    const ResponseCurve curve({{1, 0}, {0, 0}, {0.5f, 1}});
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}, {2, 0}};
    for (auto [t, expected] : cases) EXPECT_FLOAT_EQ(curve.Evaluate(t), expected) << t;
    EXPECT_FLOAT_EQ(ResponseCurve::Linear().Evaluate(0.3f), 0.3f);
    EXPECT_EQ(ResponseCurve::FromFlattened(curve.Flattened()).Flattened(), curve.Flattened());
}

// The offsets of the copies from the original quad, in drawing order; the
// original draws last.
std::vector<Vector2> CopyOffsets(const std::vector<UIVertex>& quads) {
    std::vector<Vector2> offsets;
    // Needs at least one quad, since the subtraction would wrap on an empty list. The first vertex
    // stands for its whole quad, which is enough because a copy is only shifted.
    const UIVertex& original = quads[quads.size() - 4];
    for (std::size_t i = 0; i + 4 < quads.size(); i += 4) {
        offsets.push_back({quads[i].position.x - original.position.x, quads[i].position.y - original.position.y});
    }
    return offsets;
}

TEST_F(MeshEffectsTest, OutlinesDrawTheirCopiesBehindInTheEffectColour) {
    Image& image = ImageBox("Outlined", {100, 100, 20, 20});
    auto* outline = image.gameObject()->AddComponent<Outline8>();
    outline->effectColor = {1, 0, 0, 1};
    outline->effectDistance = {2, 3};
    outline->MarkGraphicDirty();
    Layout();
    const std::vector<UIVertex>& quads = image.vertices();
    // Eight copies and the original, four vertices each.
    ASSERT_EQ(quads.size(), 9u * 4);
    const std::vector<Vector2> offsets = CopyOffsets(quads);
    const std::set<std::pair<float, float>> expected{{2, 3}, {2, 0}, {2, -3}, {0, -3}, {-2, -3}, {-2, 0}, {-2, 3}, {0, 3}};
    // A set ignores the drawing order. As there are exactly eight copies and eight expected
    // offsets, equality also shows that none occurs twice.
    std::set<std::pair<float, float>> seen;
    for (Vector2 o : offsets) seen.insert({o.x, o.y});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(quads[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(quads.back().color, (Color32{255, 255, 255, 255}));
}

TEST_F(MeshEffectsTest, SampledOutlinesPlaceTheirCopiesOnTheirGrids) {
    Image& boxed = ImageBox("Boxed", {0, 0, 20, 20});
    auto* box = boxed.gameObject()->AddComponent<BoxOutline>();
    box->effectDistance = {4, 2};
    // A half count of n gives 2n + 1 samples on that axis. Here x has 5 samples in steps of 4 / 2
    // = 2, and y has 3 in steps of 2 / 1 = 2.
    box->halfSampleCountX = 2;
    box->halfSampleCountY = 1;
    box->MarkGraphicDirty();
    Image& circled = ImageBox("Circled", {50, 0, 20, 20});
    auto* circle = circled.gameObject()->AddComponent<CircleOutline>();
    // Equal distances on both axes keep the rings round, so a single radius describes each one.
    // The sample counts checked below are the defaults.
    circle->effectDistance = {6, 6};
    Image& custom = ImageBox("Custom", {100, 0, 20, 20});
    auto* round = custom.gameObject()->AddComponent<CustomOutline>();
    round->effectSize = 5;
    Layout();

    // 5 x 3 grid points less the centre: x in {-4, -2, 0, 2, 4}, y in {-2, 0, 2}.
    const std::vector<Vector2> grid = CopyOffsets(boxed.vertices());
    ASSERT_EQ(grid.size(), 14u);
    for (Vector2 o : grid) {
        EXPECT_TRUE(std::fmod(std::abs(o.x), 2.0f) == 0 && std::abs(o.x) <= 4 && std::abs(o.y) <= 2) << o.x << "," << o.y;
    }
    box->halfSampleCountX = 50;  // at most 20 a side
    box->MarkGraphicDirty();
    // The 50 is cut to 20, which gives 2 x 20 + 1 = 41 columns by 3 rows, less the centre: 122
    // copies.
    EXPECT_EQ(CopyOffsets(boxed.vertices()).size(), 41u * 3 - 1);

    // Two circles: 4 samples at radius 3, then 6 at radius 6.
    const std::vector<Vector2> rings = CopyOffsets(circled.vertices());
    ASSERT_EQ(rings.size(), 10u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // The index test also fixes the order: the inner ring's four copies come before the outer
        // ring's six.
        EXPECT_NEAR(std::hypot(rings[i].x, rings[i].y), i < 4 ? 3.0f : 6.0f, 1e-4f) << i;
    }

    const std::vector<Vector2> around = CopyOffsets(custom.vertices());
    ASSERT_EQ(around.size(), static_cast<std::size_t>(CustomOutline::kDirections));
    for (Vector2 o : around) EXPECT_NEAR(std::hypot(o.x, o.y), 5.0f, 1e-4f);
}

// Deriving the fixture shares its helpers without running the tests of MeshEffectsTest again.
class LetterSpacingTest : public MeshEffectsTest {
protected:
    // With the default left alignment the first glyph of a line stays put, so the shift of a later
    // glyph is the sum of the room added before it. Callers add the spacing component and then run
    // the layout.
    Text& Label(const char* name, const std::string& content, TextAnchor alignment = TextAnchor::MiddleLeft) {
        Text& text = *Box(name, {0, 0, 600, 60}).AddComponent<Text>();
        text.setFont(Font::Load(Font::kDefaultFontFile));
        text.setFontSize(24);
        text.setAlignment(alignment);
        text.setText(content);
        return text;
    }
    // Left edges of the glyph quads.
    static std::vector<float> Lefts(const std::vector<UIVertex>& quads) {
        std::vector<float> lefts;
        // A step of four visits the top left vertex of each quad.
        for (std::size_t i = 0; i < quads.size(); i += 4) lefts.push_back(quads[i].position.x);
        return lefts;
    }
    // How far each glyph moved once the spacing was added.
    std::vector<float> Shifts(Text& text, LetterSpacing& spacing) {
        // Measures the same text with the component off and then on, so the glyphs' own widths
        // cancel out and only the added room remains.
        spacing.setEnabled(false);
        const std::vector<float> before = Lefts(text.vertices());
        spacing.setEnabled(true);
        const std::vector<float> after = Lefts(text.vertices());
        // An ASSERT cannot be used in a function that returns a value, so the loop below is
        // limited to the shorter list in case the counts differ.
        EXPECT_EQ(before.size(), after.size());
        std::vector<float> shifts;
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) shifts.push_back(after[i] - before[i]);
        return shifts;
    }
};

// The room after a character goes by its kind: letters 3, digits 5,
// ideographs 7, anything else (the space, punctuation) 2.
TEST_F(LetterSpacingTest, EachKindOfCharacterGetsItsOwnRoom) {
    struct Case {
        const char* text;
        std::vector<float> shifts;
    };
    // The space draws no quad but still adds its room. In "ab 12" the b moves by 3, the 1 by 3 + 3
    // + 2 = 8 and the 2 by 8 + 5 = 13. Tags add nothing, and the sum starts again at 0 after a
    // line break.
    const Case cases[] = {
        {"ab 12", {0, 3, 8, 13}},
        {"勇者a", {0, 7, 14}},
        {"<color=#ff0000>a</color><b>b</b>1", {0, 3, 6}},
        {"a,b\nc1d", {0, 3, 5, 0, 3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text& text = Label("Spaced", c.text);
        auto* spacing = text.gameObject()->AddComponent<LetterSpacing>();
        spacing->englishSpacing = 3;
        spacing->digitSpacing = 5;
        spacing->chineseSpacing = 7;
        spacing->spacing = 2;
        Layout();
        EXPECT_EQ(Shifts(text, *spacing), c.shifts);
        // Hides this label before the next case creates another one in the same place.
        text.gameObject()->SetActive(false);
    }
}

TEST(LetterSpacingTagsTest, OnlyTheRichTextTagsAreLeftOut) {
    // Tags are dropped one by one, whether or not a closing tag follows. Unknown names such as u
    // and quad, a tag with a line break inside and a tag that is not closed by ">" stay in the
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"<size=20>大</size><color=#ff0000>x</color><material=m>y</material><i>i</i><b>b</b>", "大xyib"},
        {"<u>u</u> <quad size=2/>", "<u>u</u> <quad size=2/>"},
        {"<size=2\n>a", "<size=2\n>a"},
        {"a<b", "a<b"},
        {"<color=red><color=blue>z", "z"},
    };
    for (auto [text, shown] : cases) EXPECT_EQ(LetterSpacing::WithoutTags(text), shown) << text;
}

TEST_F(LetterSpacingTest, CentredAndRightAlignedLinesStayInPlace) {
    // Room is counted between the letters and not after the last one: 2 x 4 = 8 for "abc". The
    // shifts 0, 4, 8 are then moved back by half of that when centred, and by all of it when right
    // aligned.
    const std::pair<TextAnchor, std::vector<float>> cases[] = {
        {TextAnchor::MiddleCenter, {-4, 0, 4}},
        {TextAnchor::MiddleRight, {-8, -4, 0}},
    };
    for (const auto& [alignment, shifts] : cases) {
        Text& text = Label("Aligned", "abc", alignment);
        auto* spacing = text.gameObject()->AddComponent<LetterSpacing>();
        spacing->englishSpacing = 4;
        Layout();
        EXPECT_EQ(Shifts(text, *spacing), shifts);
        text.gameObject()->SetActive(false);
    }
}

TEST_F(LetterSpacingTest, WithoutATextItWarnsAndChangesNothing) {
    // The capture has to exist before the component is added, so that a warning logged at any
    // point from then on is seen.
    LogCapture log;
    Image& image = ImageBox("NoText", {0, 0, 10, 10});
    image.gameObject()->AddComponent<LetterSpacing>()->spacing = 5;
    Frame();
    const auto lines = log.Lines();
    // Exactly one line is expected, so a repeated warning or an unrelated message also fails the
    // test.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "LetterSpacing: Missing Text component");
    EXPECT_FLOAT_EQ(image.vertices()[0].position.x, 0);
}

}  // namespace
}  // namespace quarnel
