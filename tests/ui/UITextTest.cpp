/*
 * Checks how a text widget turns markup into shown text plus links and inline pictures, and how
 * those follow the laid-out mesh. A visible character makes four vertices, so a link or picture is
 * stored as a vertex index, four times the visible characters before it. Reading vertices() brings
 * the mesh up to date, which fills the link rectangles and puts one underline quad per rectangle
 * after the glyphs. So vertices() comes before rectangles or taps are used, and a Frame() after it
 * before the pool images are looked at.
 */
#include "RichTextFixture.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Image.h"
#include "ui/UIGifImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quarnel {
namespace {

using namespace platform;

// The helpers recompute boxes and underlines from raw vertices, so the expected values don't come
// from the widget's own link data.
class UITextTest : public RichTextFixture {
protected:
    // The glyph quads' bounding box over vertices [from, to).
    static Rect Bounds(const std::vector<UIVertex>& v, std::size_t from, std::size_t to) {
        // The box starts from the vertex at `from`, which is read before the loop, so `from` must
        // be a valid index even for an empty range. An empty range gives a zero-sized box at that
        // vertex.
        float left = v[from].position.x, right = left, bottom = v[from].position.y, top = bottom;
        for (std::size_t i = from; i < to; ++i) {
            left = std::min(left, v[i].position.x);
            right = std::max(right, v[i].position.x);
            bottom = std::min(bottom, v[i].position.y);
            top = std::max(top, v[i].position.y);
        }
        // The y axis points up: the rectangle is its lower left corner plus a size.
        return {left, bottom, right - left, top - bottom};
    }
    static void ExpectUnderline(const std::vector<UIVertex>& v, std::size_t at, Rect box, Color32 colour, Vector2 uv) {
        // This stops only the helper, not the calling test, but it keeps the reads below inside
        // the vector.
        ASSERT_LE(at + 4, v.size());
        const Vector2 expected[] = {{box.x, box.y},
                                    {box.x + box.width, box.y},
                                    {box.x + box.width, box.y - 0.1f * box.height},
                                    {box.x, box.y - 0.1f * box.height}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[at + k].position.x, expected[k].x) << "corner " << k;
            EXPECT_FLOAT_EQ(v[at + k].position.y, expected[k].y) << "corner " << k;
            EXPECT_EQ(v[at + k].color, colour) << "corner " << k;
            EXPECT_FLOAT_EQ(v[at + k].uv0.x, uv.x);
            EXPECT_FLOAT_EQ(v[at + k].uv0.y, uv.y);
        }
    }
    // All four underline corners share this one texture point, the middle of the star glyph, so
    // the quad has an even colour instead of showing the star's shape. The glyph is asked for at
    // the text's own size because glyph coordinates are looked up per size.
    Vector2 StarCentre(UIText& t) {
        Font& font = *t.font();
        const Vector4 uv = font.GlyphUV(font.GetGlyph('*', t.fontSize()), t.fontSize());
        return {(uv.x + uv.z) / 2, (uv.y + uv.w) / 2};
    }
};

TEST(VisibleLengthTest, OnlyColourTagsLineFeedsAndSpacesAreLeftOut) {
    struct Case {
        const char* text;
        int length;
    } cases[] = {
        {"", 0},
        {"Sword", 5},
        {"<color=#FF0000>Sword</color>", 5},
        {"<color=red>a b</color>\nc", 3},
        {"<b>x</b>", 8},                 // other markup counts as text
        {"中文\xF0\x9F\x98\x80", 4},      // a character above the first plane is two units
        {"a\xC2\xA0" "b", 3},             // a no-break space is not a space
        {"<color=>x", 9},                 // an empty colour value is not a colour tag
    };
    // The count is in UTF-16 units, hence the conversion first. For example, "<b>x</b>" gives 3 +
    // 1 + 4 = 8, and an unaccepted "<color=>" adds its 8 characters to the x.
    for (const Case& c : cases) EXPECT_EQ(UIText::VisibleLength(Utf8ToUtf16(c.text)), c.length) << c.text;
}

TEST_F(UITextTest, ALeadingColouredLinkIsUnderlinedInItsColourFromVertexZeroToNineteen) {
    UIText& t = MakeText({10, 10, 400, 100});
    t.setText("<url=item:1001><color=#FF0000>Sword</color></url> dropped");
    // Link tags are taken out of the stored text, while colour tags stay for the text generator to
    // read.
    EXPECT_EQ(t.text(), "<color=#FF0000>Sword</color> dropped");
    ASSERT_EQ(t.links().size(), 1u);
    const UrlInfo& link = t.links()[0];
    EXPECT_EQ(link.index, 0);
    EXPECT_EQ(link.startIndex, 0);
    // The end index is inclusive: five letters take vertices 0 to 19, so 0 + 5 * 4 - 1.
    EXPECT_EQ(link.endIndex, 19);
    EXPECT_EQ(link.urlText, "item:1001");
    EXPECT_EQ(link.showText, "<color=#FF0000>Sword</color>");

    const auto& v = t.vertices();
    ASSERT_EQ(v.size(), 12u * 4 + 4);  // Sword dropped, then one underline
    ASSERT_EQ(link.rects.size(), 1u);
    // The upper bound is exclusive, so vertex 19 is left out. The box is the same without it,
    // since three corners of an upright rectangle already span it.
    const Rect box = Bounds(v, 0, 19);
    EXPECT_EQ(link.rects[0], box);
    // The 12 glyphs end at vertex 47, so the underline starts at 48.
    ExpectUnderline(v, 48, box, Color32{255, 0, 0, 255}, StarCentre(t));
}

TEST_F(UITextTest, LinksAreNumberedInOrderAndCountOnlyVisibleCharactersBeforeThem) {
    UIText& t = MakeText({10, 10, 600, 100});
    t.setText("Get <url=a>one</url> and <color=#00FF00>\n<url=b>two</url></color>");
    EXPECT_EQ(t.text(), "Get one and <color=#00FF00>\ntwo</color>");
    ASSERT_EQ(t.links().size(), 2u);
    EXPECT_EQ(t.links()[0].index, 0);
    // "Get" is 3 visible characters and the space adds none, so the link starts at 12. Its own
    // three letters end it at 12 + 11 = 23.
    EXPECT_EQ(t.links()[0].startIndex, 4 * 3);
    EXPECT_EQ(t.links()[0].endIndex, 4 * 3 + 11);
    EXPECT_EQ(t.links()[1].index, 1);
    // "Get", "one" and "and" make 9 visible characters. The colour tag and the line feed between
    // them and the link count nothing.
    EXPECT_EQ(t.links()[1].startIndex, 4 * 9);
    EXPECT_EQ(t.links()[1].urlText, "b");
    // The second link is green, on the second line: its box lies lower.
    const auto& v = t.vertices();
    ASSERT_EQ(v.size(), 12u * 4 + 2 * 4);
    ASSERT_EQ(t.links()[1].rects.size(), 1u);
    EXPECT_LT(t.links()[1].rects[0].yMax(), t.links()[0].rects[0].y);
    // Underlines follow link order: the first takes vertices 48 to 51, so 52 opens the second. The
    // colour comes from a tag that opened outside the link.
    EXPECT_EQ(v[52].color, (Color32{0, 255, 0, 255}));
}

TEST_F(UITextTest, AWrappedLinkGivesOneRectangleAndUnderlinePerLine) {
    // The box is narrow enough to break the line at the space inside the link.
    UIText& t = MakeText({10, 10, 110, 200});
    t.setText("Go to <url=quest:7>aaaa bbbb</url>");
    const auto& v = t.vertices();
    ASSERT_EQ(v.size(), 12u * 4 + 2 * 4);
    const UrlInfo& link = t.links()[0];
    // "Go" and "to" are four visible characters, 4 * 4 = 16.
    EXPECT_EQ(link.startIndex, 16);
    ASSERT_EQ(link.rects.size(), 2u);
    const Rect first = Bounds(v, 16, 32);   // aaaa, on the first line
    const Rect second = Bounds(v, 32, 47);  // bbbb, without the last vertex (not walked)
    EXPECT_EQ(link.rects[0], first);
    EXPECT_EQ(link.rects[1], second);
    // One unit of slack lets the boxes of neighbouring lines touch or slightly overlap.
    EXPECT_LT(second.yMax(), first.y + 1);
    const Color32 white{255, 255, 255, 255};
    ExpectUnderline(v, 48, link.rects[0], white, StarCentre(t));
    ExpectUnderline(v, 52, link.rects[1], white, StarCentre(t));
}

TEST_F(UITextTest, AnEmptyShownTextGivesOneZeroSizedBoxAtTheNextGlyph) {
    UIText& t = MakeText({10, 10, 400, 100});
    t.setText("<url=x></url>after");
    ASSERT_EQ(t.links().size(), 1u);
    EXPECT_EQ(t.links()[0].startIndex, 0);
    // With no visible characters the same sum gives 0 + 0 - 1, so an end below the start marks an
    // empty link.
    EXPECT_EQ(t.links()[0].endIndex, -1);
    const auto& v = t.vertices();
    ASSERT_EQ(v.size(), 5u * 4 + 4);
    ASSERT_EQ(t.links()[0].rects.size(), 1u);
    // The box collapses onto the first vertex of "after", the glyph where the link would have
    // started. Its underline then has no size either, yet still takes four vertices.
    EXPECT_EQ(t.links()[0].rects[0], (Rect{v[0].position.x, v[0].position.y, 0, 0}));
    // Nothing was read before the walk ended: transparent black.
    ExpectUnderline(v, 20, t.links()[0].rects[0], Color32{0, 0, 0, 0}, StarCentre(t));
}

TEST_F(UITextTest, ALinkPastTheLaidOutGlyphsHasNoRectangle) {
    UIText& t = MakeText({10, 10, 400, 26});  // one line fits
    t.setText("first\n<url=late>second</url>");
    // "second" is cut off by the height, leaving 20 vertices. The link starts at 5 * 4 = 20, just
    // past the last one, so it gets neither rectangle nor underline.
    EXPECT_EQ(t.vertices().size(), 5u * 4);
    EXPECT_TRUE(t.links()[0].rects.empty());
}

TEST_F(UITextTest, OnlyAChangedTextIsProcessedAgain) {
    UIText& t = MakeText({10, 10, 400, 100});
    // The widget outlives this body (the scene goes at tear-down): the count is shared.
    auto counted = std::make_shared<int>(0);
    t.RegisterDirtyVerticesCallback([counted] { ++*counted; });
    const int& notices = *counted;
    t.setText("plain");
    // A copy is needed here because `notices` refers to the live counter.
    const int afterFirst = notices;
    EXPECT_GT(afterFirst, 0);
    t.setText("plain");
    EXPECT_EQ(notices, afterFirst);
    // The stored text has its link tags replaced, so the tagged text differs.
    t.setText("<url=u>plain</url>");
    EXPECT_GT(notices, afterFirst);
    const int afterLink = notices;
    t.setText("<url=u>plain</url>");
    EXPECT_GT(notices, afterLink);
    // Processing the same markup again replaces the link list and does not add to it.
    ASSERT_EQ(t.links().size(), 1u);
    EXPECT_EQ(t.links()[0].urlText, "u");
}

TEST_F(UITextTest, APictureTagBecomesAnInvisiblePlaceholderUnderAnAnimatedChildImage) {
    // Animation frames are named by suffix: the base name first, then the name with 1, 2 and so on
    // up to the tag's count.
    AddSprite("Emoji", "smile", {1, 0, 0, 1});
    AddSprite("Emoji", "smile1", {0, 1, 0, 1});
    AddSprite("Emoji", "smile2", {0, 0, 1, 1});
    UIText& t = MakeText({10, 10, 400, 100});
    t.setText("a<quad a=Emoji s=smile size=30 h=28 c=3 o=2.5 />b");
    ASSERT_EQ(t.pictures().size(), 1u);
    const ImageInfo& picture = t.pictures()[0];
    // The "a" takes vertices 0 to 3, so the placeholder's quad starts at 4.
    EXPECT_EQ(picture.vertexIndex, 4);
    EXPECT_EQ(picture.atlasName, "Emoji");
    EXPECT_EQ(picture.spriteName, "smile");
    EXPECT_FLOAT_EQ(picture.width, 30);
    EXPECT_FLOAT_EQ(picture.height, 28);
    EXPECT_EQ(picture.count, 3);
    EXPECT_FLOAT_EQ(picture.offSetY, 2.5f);
    // The quad tag stays in the text.
    EXPECT_EQ(t.text(), "a<quad a=Emoji s=smile size=30 h=28 c=3 o=2.5 />b");

    const auto& v = t.vertices();
    ASSERT_EQ(v.size(), 3u * 4);
    // The placeholder's four corners are pulled together onto the first one. The quad covers no
    // area and draws nothing, but keeps its place, so the indices of later glyphs stay right.
    for (int k = 5; k < 8; ++k) EXPECT_EQ(v[k].position, v[4].position) << k;
    // The placeholder was a 30-unit box: its corners are kept.
    EXPECT_FLOAT_EQ(picture.rightBottomVertex.x - picture.leftTopVertex.x, 30);
    // The box is 30 high as well, from the size attribute. The h value of 28 only sets the height
    // of the child image.
    EXPECT_FLOAT_EQ(picture.leftTopVertex.y - picture.rightBottomVertex.y, 30);
    EXPECT_EQ(picture.leftTopVertex, v[4].position);

    Frame();
    ASSERT_EQ(t.picturePool().size(), 1u);
    UIGifImage* gif = t.picturePool()[0].get();
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->gameObject()->name(), "Image");
    EXPECT_EQ(gif->gameObject()->parent(), t.gameObject());
    Image& image = *gif->image();
    // The picture must not take taps meant for the text beneath it.
    EXPECT_FALSE(image.raycastTarget);
    EXPECT_EQ(image.sprite()->name(), "smile");
    const RectTransform& rt = image.rectTransform();
    EXPECT_EQ(rt.sizeDelta, (Vector2{30, 28}));
    // Both anchors sit on the text's pivot, so the image position can be given in the same local
    // coordinates as the vertices.
    EXPECT_EQ(rt.anchorMin, t.rectTransform().pivot);
    EXPECT_EQ(rt.anchorMax, t.rectTransform().pivot);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.x, picture.leftTopVertex.x + 15);
    // The image centre is half its height above the placeholder's bottom, lowered by the offset:
    // 14 - 2.5 = 11.5 units up.
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, picture.rightBottomVertex.y + 14 - 2.5f);

    // Three frames at 0.3 s each, then the first again.
    const char* expected[] = {"smile", "smile1", "smile2", "smile", "smile1"};
    // The first 0.3 s step still shows the base sprite, the next two move on, and the fourth wraps
    // round to the start.
    for (const char* name : expected) {
        Frame(0.3f);
        EXPECT_EQ(image.sprite()->name(), name);
    }
}

TEST_F(UITextTest, SurplusPoolImagesAreDisabledAndReusedNotDestroyed) {
    AddSprite("A", "one");
    AddSprite("A", "two");
    UIText& t = MakeText({10, 10, 400, 100});
    t.setText("<quad a=A s=one size=20 h=20 c=1 o=0 /><quad a=A s=two size=20 h=20 c=1 o=0 />");
    t.vertices();
    Frame();
    ASSERT_EQ(t.picturePool().size(), 2u);
    // A frame count of 0 still shows the base sprite.
    t.setText("<quad a=A s=two size=20 h=20 c=0 o=0 />");
    t.vertices();
    Frame();
    ASSERT_EQ(t.picturePool().size(), 2u);
    EXPECT_EQ(t.gameObject()->children().size(), 2u);
    EXPECT_TRUE(t.picturePool()[0]->enabled());
    EXPECT_EQ(t.picturePool()[0]->image()->sprite()->name(), "two");
    EXPECT_FALSE(t.picturePool()[1]->enabled());
    // The animation component and the image it drives are both switched off, so the surplus
    // picture can't be drawn.
    EXPECT_FALSE(t.picturePool()[1]->image()->enabled());
    // A missing sprite leaves the picture empty.
    t.setText("<quad a=A s=none size=20 h=20 c=1 o=0 />");
    t.vertices();
    Frame();
    EXPECT_EQ(t.picturePool()[0]->image()->sprite(), nullptr);
}

TEST_F(UITextTest, APictureNumberThatIsNotPlainFailsTheWriteAfterTheTextIsShown) {
    UIText& t = MakeText({10, 10, 400, 100});
    const std::string text = "<quad a=A s=ok size=20 h=20 c=1 o=0 /><quad a=A s=bad size=20% h=20 c=1 o=0 />"
                             "<quad a=A s=late size=20 h=20 c=1 o=0 />";
    EXPECT_THROW(t.setText(text), FormatError);
    EXPECT_EQ(t.text(), text);
    // Tags are read in order and reading ends at the first bad number: "ok" is kept, while "bad"
    // and the well-formed "late" are not.
    ASSERT_EQ(t.pictures().size(), 1u);
    EXPECT_EQ(t.pictures()[0].spriteName, "ok");
    // The frame count must be a whole number, although the offset may have a fraction.
    EXPECT_THROW(t.setText("<quad a=A s=s size=20 h=20 c=1.5 o=0 />"), FormatError);
    // Attributes out of order are no picture tag at all.
    t.setText("<quad s=A a=s size=20 h=20 c=1 o=0 />");
    EXPECT_TRUE(t.pictures().empty());
}

TEST_F(UITextTest, ATapOnALinkCallsTheHandlerWithItsValueThroughTheEventSystem) {
    UIText& t = MakeText({10, 10, 400, 100});
    std::vector<std::pair<std::string, Vector2>> clicks;
    // The handler belongs to the class, not to one widget, so it is set without naming `t`.
    UIText::SetLinkClickHandler([&](const std::string& url, Vector2 at) { clicks.emplace_back(url, at); });
    t.setText("Take <url=item:1001>Sword</url> or <url=item:2002>Bow</url>");
    t.vertices();
    const Rect r = t.links()[1].rects.at(0);
    const Vector2 local{r.x + r.width / 2, r.y + r.height / 2};
    // Link rectangles are in the text's local space, while the event system takes world positions.
    const Vector2 tap = t.rectTransform().LocalToWorldMatrix().Apply(local);
    eventSystem->PointerDown(0, tap);
    eventSystem->PointerUp(0, tap);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, "item:2002");
    EXPECT_EQ(clicks[0].second, tap);
    // Between the links nothing is called.
    const Vector2 gap = t.rectTransform().LocalToWorldMatrix().Apply({r.x - 25, local.y});
    eventSystem->PointerDown(0, gap);
    eventSystem->PointerUp(0, gap);
    EXPECT_EQ(clicks.size(), 1u);
}

// A script may fill a text on a page that is still hidden: the widget then
// wakes later, with its text already processed, and keeps the links.
TEST_F(UITextTest, ATextWrittenBeforeTheWidgetWakesKeepsItsLinks) {
    GameObject& page = Box("Page", {0, 0, 800, 600});
    // The page is hidden before the widget is added, so that the text is written before the widget
    // wakes.
    page.SetActive(false);
    UIText& t = *Box("Story", {10, 10, 400, 100}, &page).AddComponent<UIText>();
    t.setFont(Font::Load(Font::kDefaultFontFile));
    t.setFontSize(20);
    std::vector<std::string> clicks;
    UIText::SetLinkClickHandler([&](const std::string& url, Vector2) { clicks.push_back(url); });
    t.setText("Visit the <url=tab:shop>shop</url> today");
    page.SetActive(true);
    // The stored text has already lost its link tags. Had waking read that text afresh, it would
    // have found no links and emptied the list.
    ASSERT_EQ(t.links().size(), 1u);
    EXPECT_EQ(t.links()[0].urlText, "tab:shop");
    EXPECT_EQ(t.text(), "Visit the shop today");
    const auto& v = t.vertices();
    // "Visit", "the", "shop" and "today" make 5 + 3 + 4 + 5 = 17 glyphs.
    ASSERT_EQ(v.size(), 17u * 4 + 4) << "the glyphs, then the link's underline";
    const Rect r = t.links()[0].rects.at(0);
    const Vector2 tap = t.rectTransform().LocalToWorldMatrix().Apply({r.x + r.width / 2, r.y + r.height / 2});
    eventSystem->PointerDown(0, tap);
    eventSystem->PointerUp(0, tap);
    EXPECT_EQ(clicks, std::vector<std::string>{"tab:shop"});
}

TEST_F(UITextTest, TheHitFilterLetsOnlyLinksTakeTapsAndPassesTheRestBeneath) {
    Image& below = ImageBox("Below", {10, 10, 400, 100});
    UIText& t = MakeText({10, 10, 400, 100});
    t.setText("no links here");
    Layout();
    const Vector2 inside{60, 90};
    // The first result is the topmost hit, and at(0) throws if nothing was hit at all.
    auto top = [&] { return eventSystem->RaycastAll(inside).at(0).gameObject.get(); };
    EXPECT_EQ(top(), t.gameObject());  // unfiltered, the whole rectangle hits
    t.raycastFilter = true;
    // With the filter on and no links, no point of the text takes a hit, so the image behind it
    // gets the tap.
    EXPECT_FALSE(t.IsRaycastLocationValid(inside));
    EXPECT_EQ(top(), below.gameObject());

    t.setText("<url=u>link</url> and more text");
    t.vertices();
    const Rect r = t.links()[0].rects.at(0);
    // One unit inside the corner keeps the point clear of the link's edge.
    const Vector2 onLink = t.rectTransform().LocalToWorldMatrix().Apply({r.x + 1, r.y + 1});
    EXPECT_TRUE(t.IsRaycastLocationValid(onLink));
    EXPECT_EQ(eventSystem->RaycastAll(onLink).at(0).gameObject.get(), t.gameObject());
    const Vector2 offLink = t.rectTransform().LocalToWorldMatrix().Apply({r.xMax() + 40, r.y + 1});
    EXPECT_FALSE(t.IsRaycastLocationValid(offLink));
}

TEST_F(UITextTest, AuthoredTextIsProcessedWhenTheWidgetWakes) {
    GameObject& object = Box("Authored", {10, 10, 400, 100});
    // The build bracket holds back waking until EndBuild, so the fields are already read when the
    // widget processes its text.
    scene().BeginBuild();
    auto* t = object.AddComponent<UIText>();
    t->ReadFields(nlohmann::json::parse(R"({"text": "<url=a>shown</url>", "raycastFilter": true})"));
    scene().EndBuild(object);
    EXPECT_EQ(t->text(), "shown");
    ASSERT_EQ(t->links().size(), 1u);
    EXPECT_TRUE(t->raycastFilter);
}

}  // namespace
}  // namespace quarnel
