/*
 * Drives four small display components on a test canvas and checks what they show after set
 * amounts of time or after a layout. Sprite lookups go through AtlasSprites, which the fixture
 * points at its own map, so a test adds sprites first and only then asks for them by atlas and
 * name. Frame(dt) advances the timed components, while vertices() and cachedTextGenerator() force
 * a text to be laid out before its results are read.
 */
#include "RichTextFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/NonBreakingSpace.h"
#include "ui/UIGifImage.h"
#include "ui/UITextBestFit.h"
#include "ui/UITextGif.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;

class RichTextPartsTest : public RichTextFixture {};

TEST_F(RichTextPartsTest, GifFramesChangeEachIntervalAndPauseAfterTheLast) {
    for (const char* name : {"coin", "coin1", "coin2"}) AddSprite("Items", name);
    UIGifImage& gif = *Box("Gif", {0, 0, 20, 20}).AddComponent<UIGifImage>();
    ASSERT_TRUE(gif.image());  // added when absent
    gif.updateInterval = 0.2f;
    gif.roundInterval = 1;
    gif.SetSprite("Items", "coin", 3);
    ASSERT_EQ(gif.frames().size(), 3u);
    EXPECT_EQ(gif.image()->sprite()->name(), "coin");
    // (seconds to advance, frame shown after it)
    const std::pair<float, const char*> steps[] = {
        {0.01f, "coin"},  {0.2f, "coin1"}, {0.2f, "coin2"},
        {0.5f, "coin2"},  // the pause: 1 s after the last frame was shown
        {0.5f, "coin"},   {0.2f, "coin1"},
    };
    // Time carries over from step to step, so the two 0.5 s steps together make up the 1 s pause
    // before the first frame returns.
    for (const auto& [dt, name] : steps) {
        Frame(dt);
        EXPECT_EQ(gif.image()->sprite()->name(), name) << "after " << dt;
    }
}

TEST_F(RichTextPartsTest, GifSetSpriteSkipsMissingFramesAndShowsAStillSpriteForOneFrame) {
    AddSprite("Items", "gem");
    AddSprite("Items", "gem2");
    UIGifImage& gif = *Box("Gif", {0, 0, 20, 20}).AddComponent<UIGifImage>();
    // A count of 3 looks up gem, gem1 and gem2. gem1 is absent and leaves no gap: gem2 moves up to
    // index 1.
    gif.SetSprite("Items", "gem", 3);
    ASSERT_EQ(gif.frames().size(), 2u);
    EXPECT_EQ(gif.frames()[1]->name(), "gem2");
    // A count of 1 leaves the frame list empty and puts the sprite straight on the image.
    gif.SetSprite("Items", "gem", 1);
    EXPECT_TRUE(gif.frames().empty());
    EXPECT_EQ(gif.image()->sprite()->name(), "gem");
    // When no name is found, the sprite shown before is cleared too, not kept.
    gif.SetSprite("Items", "absent", 4);
    EXPECT_TRUE(gif.frames().empty());
    EXPECT_EQ(gif.image()->sprite(), nullptr);
}

// The frame count comes from a text's markup: a huge one once stalled the
// frame that showed it, looking up every name up to the count.
TEST_F(RichTextPartsTest, APictureTagAsksForAtMostTheGifFrameLimit) {
    LogCapture log;
    AddSprite("Items", "coin");
    // The first frame has the bare name, so the number MAX_FRAMES - 1 belongs to the last frame
    // allowed and MAX_FRAMES to the first one past the limit. Having both sprites shows exactly
    // where the lookups stop.
    AddSprite("Items", "coin" + std::to_string(UIGifImage::MAX_FRAMES - 1));
    AddSprite("Items", "coin" + std::to_string(UIGifImage::MAX_FRAMES));
    int lookups = 0;
    // Takes the place of the fixture's lookup to count the calls. The fixture's destructor removes
    // it again.
    AtlasSprites::Set([&](const std::string& atlasName, const std::string& spriteName) {
        ++lookups;
        auto it = atlas.find(atlasName + "/" + spriteName);
        return it == atlas.end() ? nullptr : it->second;
    });
    UIText& text = MakeText({0, 0, 300, 60});
    text.setText("<quad a=Items s=coin size=20 h=20 c=1000000 o=0 />");
    text.vertices();
    Frame();
    ASSERT_EQ(text.picturePool().size(), 1u);
    const UIGifImage& gif = *text.picturePool()[0];
    EXPECT_LE(lookups, UIGifImage::MAX_FRAMES + 1) << "the frames and the picture's sprite";
    ASSERT_EQ(gif.frames().size(), 2u);
    EXPECT_EQ(gif.frames()[1]->name(), "coin" + std::to_string(UIGifImage::MAX_FRAMES - 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "1000000 frames of coin asked for"));
}

TEST_F(RichTextPartsTest, TextGifCyclesItsStringsEachInterval) {
    GameObject& object = Box("Dots", {0, 0, 100, 30});
    auto& cycle = *object.AddComponent<UITextGif>();
    cycle.texts = {".", "..", "..."};
    cycle.interval = 0.5f;
    ASSERT_TRUE(cycle.text());
    // The two 0.25 s steps only reach the 0.5 s interval together, so the first of them still
    // shows one dot. The last step wraps round to the first string.
    const std::pair<float, const char*> steps[] = {{0.01f, "."}, {0.25f, "."}, {0.25f, ".."},
                                                   {0.5f, "..."}, {0.5f, "."}};
    for (const auto& [dt, shown] : steps) {
        Frame(dt);
        EXPECT_EQ(cycle.text()->text(), shown);
    }
}

TEST_F(RichTextPartsTest, BestFitSqueezesOnlyLinesWiderThanTheLimitAndCanSizeTheRectangle) {
    GameObject& object = Box("Name", {0, 0, 400, 40});
    Text& text = *object.AddComponent<Text>();
    text.setFontSize(20);
    auto& fit = *object.AddComponent<UITextBestFit>();
    // 10 characters at font size 20 allow 200 units. The 260 wide line is squeezed to -100..100,
    // and the 150 wide one stays as it is.
    fit.charecterLimit = 10;
    // Stand-in glyph quads 260 and 150 units wide.
    struct Case {
        float left, right, expectedLeft, expectedRight;
    } cases[] = {{-130, 130, -100, 100}, {-50, 100, -50, 100}};
    for (const Case& c : cases) {
        std::vector<UIVertex> quads(4);
        // Corners 0 and 3 are the left edge, 1 and 2 the right edge. The squeeze may change x
        // only, so the y of a lower corner is checked as well.
        quads[0].position = quads[3].position = {c.left, 10, 0};
        quads[1].position = quads[2].position = {c.right, 10, 0};
        quads[2].position.y = quads[3].position.y = -10;
        fit.ModifyMesh(quads);
        EXPECT_FLOAT_EQ(quads[0].position.x, c.expectedLeft);
        EXPECT_FLOAT_EQ(quads[1].position.x, c.expectedRight);
        EXPECT_FLOAT_EQ(quads[2].position.y, -10);
        EXPECT_FLOAT_EQ(fit.currentWidth, c.expectedRight - c.expectedLeft);
    }
    // With fitWidth set, a frame uses up the measured width and puts back -1, which means that no
    // measurement is waiting.
    fit.fitWidth = true;
    Frame();
    EXPECT_FLOAT_EQ(fit.currentWidth, -1);
    // The frame step applied what the last layout measured: the real text's.
    text.setText("Hi");
    // Building the vertices measures the line again. The width is read here because the next frame
    // resets it.
    text.vertices();
    const float measured = fit.currentWidth;
    EXPECT_GT(measured, 0);
    Frame();
    EXPECT_FLOAT_EQ(object.UseRectTransform().rect().width, measured);
    EXPECT_FLOAT_EQ(fit.currentWidth, -1);
}

TEST_F(RichTextPartsTest, NonBreakingSpaceReplacesSpacesWheneverTheTextChanges) {
    GameObject& object = Box("Title", {0, 0, 60, 200});
    Text& text = *object.AddComponent<Text>();
    text.setFont(Font::Load(Font::kDefaultFontFile));
    text.setFontSize(20);
    object.AddComponent<NonBreakingSpace>();
    text.setText("Lv 12 Hero");
    // The literal is split because a hex escape takes in every hex digit after it: \xA0 would
    // otherwise swallow the 12, and the b further down.
    EXPECT_EQ(text.text(), "Lv\xC2\xA0" "12\xC2\xA0Hero");
    // A no-break space is no break opportunity: the words are cut where they overflow, not at the spaces.
    text.cachedTextGenerator();
    const auto& lines = text.cachedTextGenerator().lines();
    ASSERT_GE(lines.size(), 2u);
    // Character 3 is the 1 of "12", where the second line would start if the first space still
    // allowed a break.
    EXPECT_NE(lines[1].firstCharacter, 3);
    text.setText("a b");
    EXPECT_EQ(text.text(), "a\xC2\xA0" "b");
}

}  // namespace
}  // namespace quarnel
