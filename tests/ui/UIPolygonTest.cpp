/*
 * Checks the geometry of a polygon chart quad by quad. The vertices come in a fixed order:
 * background bands, their outlines with the spokes, the attribute shape, then a disc for each
 * attribute corner, and the start constants index into that order. Expected() computes corners
 * independently of the chart, and the helpers compare them with the built vertices. Building also
 * writes back to public fields such as Dot, VerticesDistances and the thicknesses, so a test that
 * changes a field calls Rebuild() before it looks at results.
 */
#include "../platform_ui/UiFixture.h"

#include "ui/UIPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quarnel {
namespace {

using namespace platform;
using Fixture = platform::testing::UiFixture;

// Counts of quads per layer for five sides: six bands of six corners; six
// outlines of six corners plus five spokes; a fill and an outline quad per
// attribute corner; six discs of 41 segments.
constexpr std::size_t kBandQuads = 36, kOutlineQuads = 41, kAttributeQuads = 12, kDiscQuads = 6 * 41;
// With five sides the outlines start at quad 36, the attributes at 77 and the discs at 89. More
// sides leave these three starts as they are, since only the attribute and disc parts grow.
constexpr std::size_t kOutlineStart = kBandQuads, kAttributeStart = kOutlineStart + kOutlineQuads,
                      kDiscStart = kAttributeStart + kAttributeQuads;

constexpr Color32 kBand1{89, 171, 253, 255}, kBand6{145, 207, 198, 255}, kWhite{255, 255, 255, 255},
    kFill{0, 235, 235, 170}, kLine{4, 5, 255, 255};

// Corner j of an n-gon at `radius` units from the centre, `degrees` offset,
// measured as the chart's description has it: the first corner at 270 degrees
// lies straight above the centre and the corners follow counter-clockwise.
Vector2 Expected(int j, int n, double radius, double degrees = 270) {
    // For j = 0 at 270 degrees the cosine is 0 and the sine -1, giving {0, radius}. With j = n the
    // angle has gone full circle and the first corner comes back, which the closing quads rely on.
    double angle = (360.0 / n * j + degrees) * std::numbers::pi / 180;
    return {static_cast<float>(-radius * std::cos(angle)), static_cast<float>(-radius * std::sin(angle))};
}

class UIPolygonTest : public Fixture {
protected:
    // A chart 200 wide and 160 high, pivot at its centre: sizes are 160.
    void SetUp() override {
        GameObject& object = Box("Chart", {100, 100, 200, 160});
        object.UseRectTransform().pivot = {0.5f, 0.5f};
        chart = object.AddComponent<UIPolygon>();
    }
    // Changing a field does not redraw by itself. Marking comes first, then the read makes the
    // chart build, so that the fields it writes back are current when the test checks them.
    void Rebuild() {
        chart->SetVerticesDirty();
        chart->vertices();
    }
    // Quad `q` of the built geometry.
    const UIVertex* Quad(std::size_t q) { return &chart->vertices().at(q * 4); }
    // Four vertices make a quad; any remainder would be dropped by the division.
    std::size_t QuadCount() { return chart->vertices().size() / 4; }
    static void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    }
    static void ExpectAt(const UIVertex& v, Vector2 p, const char* what) { ExpectNear({v.position.x, v.position.y}, p, what); }
    // The order of the corners counts, not just their set. Positions are allowed 1e-3 and colours
    // must match exactly; z is not compared.
    static void ExpectQuad(const UIVertex* quad, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color32 color) {
        ExpectAt(quad[0], a, "a");
        ExpectAt(quad[1], b, "b");
        ExpectAt(quad[2], c, "c");
        ExpectAt(quad[3], d, "d");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(quad[i].color, color) << "vertex " << i;
    }

    UIPolygon* chart = nullptr;
};

TEST_F(UIPolygonTest, TheBandsAreSixClosedPentagonsFrom96DownTo16Units) {
    // Fatal on a mismatch, because the quad indices used below would then point at the wrong part
    // of the geometry.
    ASSERT_EQ(QuadCount(), kBandQuads + kOutlineQuads + kAttributeQuads + kDiscQuads);
    EXPECT_FLOAT_EQ(chart->BackgroundSize, 160);
    EXPECT_FLOAT_EQ(chart->Size, 160);
    const Color32 colors[] = {kBand1, {124, 198, 251, 255}, {153, 213, 249, 255},
                              {146, 200, 237, 255}, {132, 203, 197, 255}, kBand6};
    for (int band = 0; band < 6; ++band) {
        // Gives 96, 80, 64, 48, 32 and 16. The widest band comes first, so that the smaller ones
        // are drawn over it.
        double radius = 0.5 * 160 * (1.2 - 0.2 * band);
        // The first quad of a band starts from the centre and so has no area. That is why five
        // sides take six quads: this one and five real wedges.
        Vector2 previous{0, 0};
        for (int j = 0; j <= 5; ++j) {
            SCOPED_TRACE(::testing::Message() << "band " << band + 1 << " corner " << j);
            Vector2 corner = Expected(j, 5, radius);
            ExpectQuad(Quad(band * 6 + j), previous, corner, {0, 0}, {0, 0}, colors[band]);
            previous = corner;
        }
    }
    ExpectAt(Quad(0)[1], {0, 96}, "band 1 straight above the centre");
    ExpectAt(Quad(30)[1], {0, 16}, "band 6");
    ExpectAt(Quad(5)[1], {0, 96}, "the last corner closes the band");
    // Quad 7 is corner 1 of band 2, an ordinary wedge picked to check the texture corners.
    const UIVertex* q = Quad(7);
    EXPECT_EQ(q[0].uv0, (Vector2{0, 1}));
    EXPECT_EQ(q[1].uv0, (Vector2{1, 1}));
    EXPECT_EQ(q[2].uv0, (Vector2{1, 0}));
    EXPECT_EQ(q[3].uv0, (Vector2{0, 0}));
}

TEST_F(UIPolygonTest, OutlinesRingEveryBandAndFiveSpokesLeaveTheOutermost) {
    std::size_t q = kOutlineStart;
    for (int band = 0; band < 6; ++band) {
        double radius = 0.5 * 160 * (1.2 - 0.2 * band);
        Vector2 outer{0, 0}, inner{0, 0};
        for (int j = 0; j <= 5; ++j) {
            SCOPED_TRACE(::testing::Message() << "band " << band + 1 << " corner " << j);
            // The inner edge lies 1.5 units nearer the centre than the outer one.
            Vector2 o = Expected(j, 5, radius), i = Expected(j, 5, radius - 1.5);
            // Spokes are interleaved with the outermost ring, each just before the ring quad of
            // its corner. Corner 5 repeats corner 0 and gets none, so band 1 takes 11 quads and
            // the other five 6 each: 41.
            if (band == 0 && j < 5) {
                ExpectQuad(Quad(q++), {0.4f, -0.85f}, {o.x + 0.75f, o.y}, {i.x - 0.75f, i.y}, {-0.4f, 0.85f}, kWhite);
            }
            ExpectQuad(Quad(q++), outer, o, i, inner, kWhite);
            outer = o;
            inner = i;
        }
    }
    // Shows that the walk used up every outline quad, with none skipped or left over.
    EXPECT_EQ(q, kAttributeStart);
}

TEST_F(UIPolygonTest, WithTheDefaultsTheAttributesHaveNoAreaAndTheDiscsSitAtTheCentre) {
    for (std::size_t q = kAttributeStart; q < kDiscStart; ++q) {
        SCOPED_TRACE(q);
        // Fill and outline alternate, fill first. The start, 77, is odd, so odd quads are fills;
        // comparing parities keeps this right if the start moves.
        ExpectQuad(Quad(q), {0, 0}, {0, 0}, {0, 0}, {0, 0}, q % 2 == kAttributeStart % 2 ? kFill : kLine);
    }
    ASSERT_EQ(chart->Dot.size(), 6u);
    for (Vector2 dot : chart->Dot) EXPECT_EQ(dot, (Vector2{0, 0}));
    // Each disc: radius 0.5 x 160 x 0.05 = 4, forty steps of nine degrees.
    Vector2 previous{0, 0};
    // Runs to 40 inclusive: step 0 has no area and step 40 closes the circle, hence 41 quads a
    // disc.
    for (int j = 0; j <= 40; ++j) {
        SCOPED_TRACE(j);
        Vector2 point = Expected(j, 40, 4);
        ExpectQuad(Quad(kDiscStart + j), previous, point, {0, 0}, {0, 0}, kLine);
        previous = point;
    }
}

TEST_F(UIPolygonTest, AttributeValuesPlaceTheCornersAndTheLastValueCopiesTheFirst) {
    // Six values for five sides, since the closing corner has its own. The odd 0.3 at the end is
    // there to be overwritten by the first value.
    chart->VerticesDistances = {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.3f};
    Rebuild();
    EXPECT_FLOAT_EQ(chart->VerticesDistances.back(), 1.0f);
    Vector2 outer{0, 0}, inner{0, 0};
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        double radius = i % 5 == 0 ? 80 : 40;  // band 2's edge straight above, then halfway out
        // A value scales half the size: 1.0 gives 80 and 0.5 gives 40. The dot sits on the inner
        // edge of the outline, 1.5 further in.
        Vector2 o = Expected(i, 5, radius), in = Expected(i, 5, radius - 1.5);
        ExpectQuad(Quad(kAttributeStart + 2 * i), outer, o, {0, 0}, {0, 0}, kFill);
        ExpectQuad(Quad(kAttributeStart + 2 * i + 1), outer, o, in, inner, kLine);
        ExpectNear(chart->Dot[i], in, "dot");
        outer = o;
        inner = in;
    }
    ExpectAt(Quad(kAttributeStart)[1], {0, 80}, "corner 0");
    // The first disc goes round the first dot, 78.5 above the centre.
    ExpectAt(Quad(kDiscStart)[1], {0, 78.5f + 4}, "first disc point");
    ExpectAt(Quad(kDiscStart)[2], {0, 78.5f}, "disc centre");
}

TEST_F(UIPolygonTest, AWrongLengthOfValuesDrawsEveryCornerOnTheOutermostBand) {
    // Five values look right for five sides, but the chart wants Sides + 1. The whole list is
    // replaced by six times 1.2, and 80 x 1.2 = 96 is the outermost radius.
    chart->VerticesDistances = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    Rebuild();
    ASSERT_EQ(chart->VerticesDistances.size(), 6u);
    for (float value : chart->VerticesDistances) EXPECT_FLOAT_EQ(value, 1.2f);
    for (int i = 0; i <= 5; ++i) ExpectAt(Quad(kAttributeStart + 2 * i)[1], Expected(i, 5, 96), "corner");
}

TEST_F(UIPolygonTest, OutlineWidthsAreClampedToHalfTheSizeAndWrittenBack) {
    chart->Thickness = 100;
    chart->BackgroundThickness = -3;
    Rebuild();
    // Half of 160 is the upper limit and 0 the lower, so 100 becomes 80 and -3 becomes 0.
    EXPECT_FLOAT_EQ(chart->Thickness, 80);
    EXPECT_FLOAT_EQ(chart->BackgroundThickness, 0);
}

TEST_F(UIPolygonTest, FieldsRedrawOnlyWhenMarkedDirtyAndMoreSidesGetADiscEach) {
    // A copy, because the chart's own vertices are replaced by the rebuild.
    const std::vector<UIVertex> before = chart->vertices();
    chart->Sides = 8;
    chart->Rotation = 0;
    chart->VerticesDistances = std::vector<float>(9, 1.0f);
    EXPECT_EQ(chart->vertices().size(), before.size()) << "no redraw until marked dirty";
    Rebuild();
    // Bands and outlines keep their pentagon counts; eight sides bring nine corners, so 18
    // attribute quads and nine discs.
    ASSERT_EQ(QuadCount(), kBandQuads + kOutlineQuads + 2 * 9 + 9 * 41);
    ASSERT_EQ(chart->Dot.size(), 9u);
    for (int i = 0; i <= 8; ++i) {
        SCOPED_TRACE(i);
        // At rotation 0 corner 0 lies straight left of the centre, at {-80, 0}.
        ExpectAt(Quad(kAttributeStart + 2 * i)[1], Expected(i, 8, 80, 0), "corner");
        ExpectNear(chart->Dot[i], Expected(i, 8, 78.5, 0), "dot");
    }
    chart->Sides = 3;
    Rebuild();
    // Three sides need four dots, but the list does not go below six; dots 4 and 5 are spare.
    ASSERT_EQ(chart->Dot.size(), 6u);
    EXPECT_EQ(chart->Dot[5], (Vector2{0, 0})) << "the unused dots sit at the centre";
}

}  // namespace
}  // namespace quarnel
