/*
 * Drives a drawer component through a whole build: picture ids go in, an atlas is packed from an
 * archive written for the test, and its frames show on a RawImage. GenerateAndDraw queues a
 * request with the atlas maker, which packs it through a launcher and hands the result over in a
 * later engine frame; the drawer then puts the atlas into a pool texture and steps the animation.
 * Tests that need exact timing replace the launcher and move a manual clock, while others skip
 * packing with DrawSpecial and hand-made rectangles. Launcher, pool and picture index are shared
 * state, so they are reset around the tests.
 */
#include "sprite/JmpDrawer.h"

#include "platform/core/Log.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RawImage.h"
#include "sprite/JmpAtlasMaker.h"
#include "sprite/TexturePool.h"
#include "sprite/characters/CharacterArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quarnel::sprite {
namespace {

using platform::RawImage;
using test::Filled;
using test::Layer;
using test::Put;

constexpr std::uint16_t BODY = 10;
constexpr std::uint16_t HAIR = 20;
constexpr std::uint16_t OTHER_BODY = 11;

// Body comes first and hair second; the other seven ids stay 0, which stands for no picture.
JmpDrawer::PictureIds Body(std::uint16_t body, std::uint16_t hair = 0) { return {body, hair, 0, 0, 0, 0, 0, 0, 0}; }

// Frames of one canvas size whose values tell them apart.
std::vector<BmpPtr> Frames(int count, std::uint8_t firstValue) {
    std::vector<BmpPtr> frames;
    // Frames(3, 66) gives three frames filled with 66, 67 and 68.
    for (int f = 0; f < count; ++f) frames.push_back(Filled(8, 10, static_cast<std::uint8_t>(firstValue + f)));
    return frames;
}

void ResetPool() {
    // The list is copied because Recycle removes entries from it. The large subtraction further
    // down then drives the estimate to its floor of 0, so that the budget tests start from a known
    // figure.
    const auto handedOut = TexturePool::usingTextures();
    for (const auto& texture : handedOut) TexturePool::Recycle(texture);
    TexturePool::Clear();
    TexturePool::CalMemoryAllocated(1 << 15, 1 << 15, static_cast<int>(platform::TextureFormat::RGB565), false);
    TexturePool::SetMaxTextureSize(150);
}

class JmpDrawerTest : public ::testing::Test {
protected:
    // The order matters: the archive is published before a build can load pictures, and RawImage
    // is added before JmpDrawer because the drawer looks for its widget on creation. BODY has
    // animations 8, 16 and 17 with 1, 3 and 1 frames, OTHER_BODY has two frames in 8, and the hair
    // has one small frame in 8.
    JmpDrawerTest() : clock(std::make_shared<platform::ManualClock>()), engine(clock) {
        auto body = Layer(ERolePart::Body, BODY);
        Put(*body, 8, Frames(1, 66));
        Put(*body, 16, Frames(3, 66));
        Put(*body, 17, Frames(1, 70));
        archive.Add(ERolePart::Body, BODY, *body);
        auto other = Layer(ERolePart::Body, OTHER_BODY);
        Put(*other, 8, Frames(2, 90));
        archive.Add(ERolePart::Body, OTHER_BODY, *other);
        auto hair = Layer(ERolePart::Hair, HAIR);
        Put(*hair, 8, {test::Frame(8, 10, 2, 0, 4, 3, std::vector<std::uint8_t>(12, 40))});
        archive.Add(ERolePart::Hair, HAIR, *hair);
        archive.Publish();

        ResetPool();
        platform::GameObject& object = engine.scene().CreateObject("Character");
        object.UseRectTransform();
        widget = object.AddComponent<RawImage>();
        drawer = object.AddComponent<JmpDrawer>();
        drawer->luaListener = [this] { ++listened; };
    }
    ~JmpDrawerTest() override {
        // A test's launcher may refer to locals that are gone by now, such as the list of held
        // jobs, so it is replaced here.
        JmpAtlasMaker::SetLauncher({});
        ResetPool();
    }

    // Atlas jobs run at once on the calling thread; the maker hands them over in the next frame.
    static void PackInPlace() {
        JmpAtlasMaker::SetLauncher([](std::function<void()> job) { job(); });
    }
    void Step(float seconds) {
        // The clock moves first, so that the engine frame already runs at the new time.
        clock->Advance(seconds);
        engine.Step(seconds);
    }
    void Build(const JmpDrawer::PictureIds& pictures, const ActionFilter& actions = std::nullopt,
               JmpDrawer::TintCodes tints = {}) {
        // Packing finishes inside GenerateAndDraw, but the atlas is handed over in the next frame,
        // hence the Step at the end. Its 0.01 s is well below the 0.2 s between pictures, so the
        // first frame is still showing on return.
        PackInPlace();
        drawer->GenerateAndDraw(pictures, tints, actions);
        Step(0.01f);
    }
    // Keys are animation * 100 + frame: 800 is animation 8, frame 0, and 1602 is animation 16,
    // frame 2.
    platform::Rect Shown(int key) const { return drawer->atlasRects->at(key).uvRect; }
    // Requests leave this queue when the maker hands them over, so its size tells how many builds
    // are still waiting.
    std::size_t Queued() { return JmpAtlasMaker::instance().atlasRequests().size(); }

    test::CharacterArchive archive;
    // The clock is declared before the engine because members are initialised in this order and
    // the engine is built from it.
    std::shared_ptr<platform::ManualClock> clock;
    platform::Engine engine;
    RawImage* widget = nullptr;
    JmpDrawer* drawer = nullptr;
    int listened = 0;
};

TEST(JmpDrawerKeyTest, JoinsIdsTintsAndActionsWithUnderscores) {
    // Nine ids, five tints and then the actions in the order given, here 8 before 0. Without an
    // action list the key ends after 14 numbers, and an empty list adds nothing either.
    EXPECT_EQ(JmpDrawer::AtlasKey({2001, 15, 0, 0, 7, 300, 0, 41, 0}, {0, 1, 2, 3, 4}, std::vector<int>{8, 0}),
              "2001_15_0_0_7_300_0_41_0_0_1_2_3_4_8_0");
    EXPECT_EQ(JmpDrawer::AtlasKey({1, 2, 3, 4, 5, 6, 7, 8, 65535}, {-5, 0, 0, 0, 2147483647}, std::nullopt),
              "1_2_3_4_5_6_7_8_65535_-5_0_0_0_2147483647");
    EXPECT_EQ(JmpDrawer::AtlasKey({}, {}, std::vector<int>{}), "0_0_0_0_0_0_0_0_0_0_0_0_0_0");
}

TEST_F(JmpDrawerTest, CreationFindsTheWidgetAndHidesIt) {
    EXPECT_EQ(drawer->rawImage.get(), widget);
    EXPECT_NE(drawer->rectTransform.get(), nullptr);
    EXPECT_FALSE(widget->enabled());
    EXPECT_FALSE(drawer->active());
}

TEST_F(JmpDrawerTest, TheFirstFrameShowsInTheFrameTheAtlasArrives) {
    Build(Body(BODY), std::vector<int>{8});
    ASSERT_TRUE(drawer->atlas);
    EXPECT_EQ(widget->texture(), drawer->atlas);
    EXPECT_EQ(drawer->atlas->formatCode(), static_cast<int>(platform::TextureFormat::RGB565));
    EXPECT_EQ(drawer->atlas->filterMode(), platform::FilterMode::Point);
    EXPECT_EQ(drawer->atlas->applyCount(), 1);
    EXPECT_TRUE(widget->enabled());
    EXPECT_EQ(widget->uvRect(), Shown(800));
    EXPECT_EQ(listened, 1);
    // animationFrame holds the frame to draw next, so it is already 1 while frame 0 is showing.
    EXPECT_EQ(drawer->animationFrame, 1);
}

TEST_F(JmpDrawerTest, TheSameArgumentsAgainOnlyCallTheListener) {
    // This launcher drops its jobs, so no atlas arrives and the queue size alone tells whether a
    // call made a new request.
    JmpAtlasMaker::SetLauncher([](std::function<void()>) {});
    drawer->GenerateAndDraw(Body(BODY), {1, 2, 3, 4, 5}, std::vector<int>{8});
    ASSERT_EQ(Queued(), 1u);
    EXPECT_EQ(listened, 0);
    drawer->GenerateAndDraw(Body(BODY), {1, 2, 3, 4, 5}, std::vector<int>{8});
    EXPECT_EQ(Queued(), 1u);
    // The listener runs for the repeated call although the first request is still waiting. After
    // that, one changed tint, 5 to 6, is enough to make another key and a second request.
    EXPECT_EQ(listened, 1);
    drawer->GenerateAndDraw(Body(BODY), {1, 2, 3, 4, 6}, std::vector<int>{8});
    EXPECT_EQ(Queued(), 2u);
    EXPECT_EQ(*drawer->atlasKey, "10_0_0_0_0_0_0_0_0_1_2_3_4_6_8");
}

TEST_F(JmpDrawerTest, NoPicturesDisableTheDrawerAndCallTheListener) {
    Build(Body(BODY));
    const platform::Texture2DPtr atlas = drawer->atlas;
    ASSERT_TRUE(atlas);
    drawer->GenerateAndDraw(Body(0), {}, std::nullopt);
    // One call came from the finished build and one from this request without pictures.
    EXPECT_EQ(listened, 2);
    EXPECT_FALSE(widget->enabled());
    EXPECT_EQ(widget->texture(), nullptr);
    EXPECT_FALSE(drawer->atlas);
    // The key has to go together with the atlas. If it stayed, asking for the same pictures again
    // would count as a repeat and call the listener without building anything.
    EXPECT_FALSE(drawer->atlasKey);
    EXPECT_FALSE(drawer->active());
    EXPECT_EQ(TexturePool::poolTextures(), std::vector<platform::Texture2DPtr>{atlas});
}

TEST_F(JmpDrawerTest, AnActionListStepsItsFirstPoseEveryFifthOfASecondAndWraps) {
    Build(Body(BODY), std::vector<int>{16});
    EXPECT_EQ(drawer->animationId, 16);
    EXPECT_EQ(widget->uvRect(), Shown(1600));
    // The first frame was drawn at 0.01 s and the next is due 0.2 s later, so nothing changes at
    // 0.11 s. From there each pair of steps covers one interval: 1601, 1602, back to 1600, then
    // 1601.
    Step(0.1f);
    EXPECT_EQ(widget->uvRect(), Shown(1600));
    for (int key : {1601, 1602, 1600, 1601}) {
        Step(0.1f);
        Step(0.1f);
        EXPECT_EQ(widget->uvRect(), Shown(key)) << key;
    }
}

TEST_F(JmpDrawerTest, WithoutActionsEveryAnimationIsPackedAndAnimationZeroStepped) {
    Build(Body(BODY, HAIR));
    EXPECT_EQ(drawer->animationId, 0);
    // The hair has frames in animation 8 alone, so 16 and 17 are packed from the body by itself.
    for (int key : {800, 1600, 1601, 1602, 1700}) EXPECT_TRUE(drawer->atlasRects->contains(key)) << key;
    // Animation 0 has no frames: the widget stays hidden until a script draws one.
    EXPECT_FALSE(widget->enabled());
    EXPECT_EQ(drawer->Draw(8, 0), 0);
    EXPECT_TRUE(widget->enabled());
}

// A digit of 4 leaves a channel as it is, and each step away from 4 is worth 25: red 66 + 50 =
// 116, green 100 - 100 held at 5, blue 167 - 100 = 67.
TEST_F(JmpDrawerTest, TheComposedPaletteIsTintedBeforePacking) {
    // Clothes take the three high digits of the second code: red +2 steps,
    // green -4 steps (clamped to 5), blue -4 steps.
    Build(Body(BODY), std::vector<int>{8}, {444444444, 600000000, 0, 0, 0});
    // uvRect is a fraction of the texture, so multiplying by the texture's size gives pixels. The
    // extra 1 moves the sample off the frame's corner to a pixel inside it.
    const platform::Rect uv = Shown(800);
    const platform::Color pixel = drawer->atlas->GetPixel(static_cast<int>(uv.x * drawer->atlas->width()) + 1,
                                                          static_cast<int>(uv.y * drawer->atlas->height()) + 1);
    // Entry 66 is (66, 100, 167) before tinting: (116, 5, 67) after, in 5-6-5 steps.
    EXPECT_NEAR(pixel.r, 116.0f / 255, 1.0f / 31);
    // Green has 6 bits, so one step is 1/63; red and blue have 5 bits and a step of 1/31.
    EXPECT_NEAR(pixel.g, 5.0f / 255, 1.0f / 63);
    EXPECT_NEAR(pixel.b, 67.0f / 255, 1.0f / 31);
}

TEST_F(JmpDrawerTest, ARebuildKeepsTheOldPictureUntilTheNewAtlasArrivesAndReusesTheTexture) {
    Build(Body(BODY), std::vector<int>{8});
    const platform::Texture2DPtr first = drawer->atlas;
    std::vector<std::function<void()>> held;
    // The job is kept instead of run, which lets the test look at the drawer while the atlas is
    // still being made.
    JmpAtlasMaker::SetLauncher([&held](std::function<void()> job) { held.push_back(std::move(job)); });
    drawer->GenerateAndDraw(Body(BODY), {1, 0, 0, 0, 0}, std::vector<int>{8});
    // 0.3 s is longer than the time between frames, so a step of the old animation would be due by
    // now. The rectangles were dropped with the new request, and the widget keeps its last
    // picture.
    Step(0.3f);
    EXPECT_FALSE(drawer->atlasRects);
    EXPECT_EQ(widget->texture(), first);
    EXPECT_TRUE(widget->enabled());

    ASSERT_EQ(held.size(), 1u);
    // Running the job only packs the atlas; the Step that follows hands it over and uploads it.
    // The second upload goes into the same texture, hence an apply count of 2.
    held[0]();
    Step(0.01f);
    EXPECT_EQ(drawer->atlas, first) << "an atlas of the same size reuses the texture";
    EXPECT_EQ(first->applyCount(), 2);
    EXPECT_EQ(listened, 2);
}

TEST_F(JmpDrawerTest, LoadingErrorsAreLoggedAndKeepTheNewKey) {
    platform::LogCapture log;
    // Emptying the index makes loading fail inside GenerateAndDraw. The error ends up in the log
    // rather than reaching the caller, and the listener is not called on this path.
    RolePicManager::Clear();
    drawer->GenerateAndDraw(Body(BODY), {}, std::nullopt);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Generate Atlas Error !! role picture index is not loaded"));
    EXPECT_EQ(*drawer->atlasKey, "10_0_0_0_0_0_0_0_0_0_0_0_0_0");
    EXPECT_EQ(listened, 0);
}

TEST_F(JmpDrawerTest, ASpentBudgetKeepsTheLastPictureUploadsNothingAndCallsTheListener) {
    PackInPlace();
    drawer->GenerateAndDraw2(Body(BODY), {}, std::vector<int>{16});
    Step(0.01f);
    const platform::Texture2DPtr first = drawer->atlas;
    ASSERT_TRUE(first);
    const platform::Rect lastFrame = widget->uvRect();
    // The budget is lowered to exactly the current estimate; having reached the budget already
    // counts as spent.
    TexturePool::SetMaxTextureSize(TexturePool::limit());

    drawer->GenerateAndDraw2(Body(OTHER_BODY), {}, std::vector<int>{8});
    Step(0.01f);
    EXPECT_EQ(listened, 2);
    // The drawer lets go of its atlas, but the widget goes on showing the texture. That is why the
    // texture is not returned to the pool, where another request could overwrite it.
    EXPECT_FALSE(drawer->atlas);
    EXPECT_FALSE(drawer->active());
    EXPECT_EQ(widget->texture(), first);
    EXPECT_EQ(widget->uvRect(), lastFrame);
    EXPECT_TRUE(widget->enabled());
    EXPECT_EQ(first->applyCount(), 1);
    EXPECT_EQ(TexturePool::usingTextures(), std::vector<platform::Texture2DPtr>{first}) << "still counted as in use";
    // The old animation has three frames and 0.5 s would be enough to move it, so an unchanged
    // rectangle means that stepping has stopped.
    Step(0.5f);
    EXPECT_EQ(widget->uvRect(), lastFrame);
}

TEST_F(JmpDrawerTest, WithinTheBudgetTheBudgetedBuildShowsItsAtlas) {
    PackInPlace();
    drawer->GenerateAndDraw2(Body(BODY), {}, std::vector<int>{8});
    // ResetPool set the budget to 150 MB, so this request has room and ends like a GenerateAndDraw
    // build.
    Step(0.01f);
    ASSERT_TRUE(drawer->atlas);
    EXPECT_EQ(widget->texture(), drawer->atlas);
    EXPECT_EQ(widget->uvRect(), Shown(800));
}

// Rectangles given by hand: key -> (height, offset, uvRect.x marks the key).
AtlasRectTable HandRects(std::initializer_list<int> keys) {
    AtlasRectTable rects;
    for (int key : keys) {
        AtlasRect rect;
        // Key 800 gets height 80 and uvRect.x 0.08, key 1601 gets 160 and 0.1601, so a test can
        // tell from the widget which rectangle was drawn.
        rect.height = key / 10;
        rect.offset = {4, 5};
        rect.uvRect = {static_cast<float>(key) / 10000, 0, 0.25f, 0.5f};
        rects[key] = rect;
    }
    return rects;
}

TEST_F(JmpDrawerTest, DrawFallsBackToFrameZeroAndMirrorsOrShowsTheRightFacingFrames) {
    auto texture = std::make_shared<platform::Texture2D>(16, 16);
    drawer->DrawSpecial(texture, 16, 16, HandRects({300, 301, 500, 800, 801, 802}));
    EXPECT_EQ(widget->texture(), texture);
    struct Case {
        int animationId, frame;
        bool mirror;
        int returned, shownKey;
        float scaleSign;
    };
    // Frame 5 of animation 8 has no rectangle, so frame 0 is drawn and 0 returned. The rows share
    // one drawer, so a row with sign 1 after a mirrored one also shows that Draw sets the sign
    // anew instead of flipping what it finds.
    const Case cases[] = {
        {3, 1, true, 1, 301, -1},  {3, 0, false, 0, 300, 1},
        {8, 5, false, 0, 800, 1},  {8, 2, true, 2, 802, -1},
        // Neither 2 nor its right-facing 6 has frames: nothing is shown.
        {2, 0, true, 0, -1, 1},    {5, 0, false, 0, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.animationId) + "/" + std::to_string(c.frame) + (c.mirror ? " mirrored" : ""));
        // Hidden before each row, so that an enabled widget afterwards must come from this Draw
        // call.
        widget->setEnabled(false);
        EXPECT_EQ(drawer->Draw(c.animationId, c.frame, c.mirror), c.returned);
        EXPECT_EQ(widget->enabled(), c.shownKey >= 0);
        if (c.shownKey >= 0) {
            EXPECT_FLOAT_EQ(widget->uvRect().x, static_cast<float>(c.shownKey) / 10000);
            EXPECT_FLOAT_EQ(drawer->rectTransform->localScale.x, c.scaleSign);
        }
    }
}

TEST_F(JmpDrawerTest, AMirroredDirectionWithoutItsSourceShowsTheRightFacingAnimation) {
    drawer->DrawSpecial(std::make_shared<platform::Texture2D>(16, 16), 16, 16, HandRects({500, 501}));
    // Animation 3 has no frames, so its right-facing counterpart 5 is used with the same frame
    // number. Those frames already face right, so the scale stays positive; 0.0501 is key 501.
    EXPECT_EQ(drawer->Draw(3, 1, true), 1);
    EXPECT_FLOAT_EQ(widget->uvRect().x, 0.0501f);
    EXPECT_FLOAT_EQ(drawer->rectTransform->localScale.x, 1);
}

TEST_F(JmpDrawerTest, ThePositionUsesTheOffsetTheScaleAfterMirroringAndTheScriptOffsets) {
    drawer->DrawSpecial(std::make_shared<platform::Texture2D>(16, 16), 16, 16, HandRects({300}));
    drawer->rectTransform->localScale = {2, 3, 1};
    drawer->offsetX = 10;
    drawer->offsetY = 20;
    // Mirroring changes the sign of the x scale and keeps its size, so 2 becomes -2 and the
    // frame's offset is mirrored with it. Drawn unmirrored afterwards, x is 4 * 2 + 10 = 18.
    drawer->Draw(3, 0, true);
    EXPECT_EQ(drawer->rectTransform->localScale, (platform::Vector3{-2, 3, 1}));
    // (4 * -2 + 10, 20 - 5 * 3)
    EXPECT_EQ(drawer->rectTransform->anchoredPosition, (platform::Vector2{2, 5}));
    drawer->Draw(3, 0, false);
    EXPECT_EQ(drawer->rectTransform->anchoredPosition, (platform::Vector2{18, 5}));
}

TEST_F(JmpDrawerTest, NothingToShowHidesTheWidget) {
    // No atlas or special rectangles have been set yet, and Draw copes with that by returning 0.
    EXPECT_EQ(drawer->Draw(8, 0, true), 0);
    drawer->DrawSpecial(std::make_shared<platform::Texture2D>(16, 16), 16, 16, HandRects({800}));
    // The widget is switched on by hand, so that the check below sees Draw(9, ...) hide it.
    widget->setEnabled(true);
    EXPECT_EQ(drawer->Draw(9, 3, false), 0);
    EXPECT_FALSE(widget->enabled());
}

TEST_F(JmpDrawerTest, FrameCountsAndHeightsPreferTheSpecialRectangles) {
    EXPECT_EQ(drawer->GetFrameCount(8), 0);
    EXPECT_EQ(drawer->GetHeight(8), 0);
    drawer->atlasRects = HandRects({1600, 1601});
    EXPECT_EQ(drawer->GetFrameCount(16), 2);
    EXPECT_EQ(drawer->GetHeight(16), 160);
    EXPECT_EQ(drawer->GetHeight(3), 160) << "the first rectangle's when the animation has none";

    // Special rectangles replace the atlas ones completely: animation 16 now counts 0 frames
    // although atlasRects still has two, and its height comes from the first special rectangle,
    // 800, which gives 80.
    drawer->DrawSpecial(std::make_shared<platform::Texture2D>(16, 16), 16, 16, HandRects({800, 801, 802, 900}));
    EXPECT_EQ(drawer->GetFrameCount(8), 3);
    EXPECT_EQ(drawer->GetFrameCount(2), 0);
    EXPECT_EQ(drawer->GetFrameCount(16), 0);
    EXPECT_EQ(drawer->GetHeight(9), 90);
    EXPECT_EQ(drawer->GetHeight(16), 80);

    // DrawDefault drops the special rectangles, and the atlas ones, which were kept meanwhile,
    // answer again.
    drawer->DrawDefault();
    EXPECT_FALSE(drawer->specialRects);
    EXPECT_EQ(drawer->GetFrameCount(16), 2);
    drawer->specialRects = AtlasRectTable{};
    EXPECT_EQ(drawer->GetHeight(16), 160) << "an empty special map gives way";
}

TEST_F(JmpDrawerTest, DisableGivesTheAtlasBackOnlyWhenThereIsOne) {
    EXPECT_FALSE(drawer->Disable());
    EXPECT_TRUE(TexturePool::poolTextures().empty());
    Build(Body(BODY), std::vector<int>{8});
    const platform::Texture2DPtr atlas = drawer->atlas;
    EXPECT_TRUE(drawer->Disable());
    EXPECT_FALSE(widget->enabled());
    EXPECT_EQ(widget->texture(), nullptr);
    EXPECT_FALSE(drawer->active());
    EXPECT_EQ(TexturePool::poolTextures(), std::vector<platform::Texture2DPtr>{atlas});
    EXPECT_TRUE(TexturePool::usingTextures().empty());
    // The first Disable gave the atlas away, so a second call finds none, and the texture is not
    // put into the pool twice.
    EXPECT_FALSE(drawer->Disable());
}

TEST_F(JmpDrawerTest, ARequestInFlightWhenDisabledStillShowsItsAtlas) {
    JmpAtlasMaker::SetLauncher([](std::function<void()> job) { job(); });
    drawer->GenerateAndDraw(Body(BODY), {}, std::vector<int>{8});
    // There is no atlas to give back yet, and Disable does not withdraw the waiting request. The
    // next frame therefore delivers the atlas and switches the widget on again.
    drawer->Disable();
    Step(0.01f);
    EXPECT_TRUE(drawer->atlas);
    EXPECT_TRUE(widget->enabled());
}

TEST_F(JmpDrawerTest, AnAtlasForADestroyedDrawerIsDropped) {
    PackInPlace();
    drawer->GenerateAndDraw(Body(BODY), {}, std::vector<int>{8});
    // The drawer goes away between the request and its delivery. The maker still takes the request
    // off its queue, but no texture is taken from the pool and the listener stays silent.
    engine.scene().DestroyImmediate(*drawer->gameObject());
    Step(0.01f);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(listened, 0);
    EXPECT_TRUE(TexturePool::usingTextures().empty());
}

TEST_F(JmpDrawerTest, AnInstantiatedCopyStartsIdleAndNeverGivesBackTheOriginalsTexture) {
    Build(Body(BODY), std::vector<int>{8});
    drawer->offsetX = 6;
    platform::GameObject& copy = engine.scene().Instantiate(*drawer->gameObject());
    auto* copied = copy.GetComponent<JmpDrawer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->rawImage.get(), copy.GetComponent<RawImage>());
    EXPECT_EQ(copied->offsetX, 6);
    // Settings such as offsetX are copied, but the atlas and its key are not. If the copy held the
    // atlas, disabling it would put a texture into the pool that the original still shows.
    EXPECT_FALSE(copied->atlas);
    EXPECT_FALSE(copied->atlasKey);
    EXPECT_FALSE(copied->active());
    EXPECT_FALSE(copied->Disable());
    EXPECT_TRUE(TexturePool::poolTextures().empty()) << "the original still shows its atlas";
    EXPECT_TRUE(drawer->Disable());
}

TEST_F(JmpDrawerTest, TheMakersWorkersDeliverTheAtlas) {
    drawer->GenerateAndDraw(Body(BODY, HAIR), {}, std::vector<int>{16});
    // No launcher is set here, so packing runs on other threads and takes real time. The loop
    // allows at least 10 s of sleeping, and it stops in the frame of delivery, before a second
    // picture can be due.
    for (int i = 0; i < 20000 && listened == 0; ++i) {
        Step(0.001f);
        if (listened == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(listened, 1);
    EXPECT_EQ(widget->uvRect(), Shown(1600));
    EXPECT_TRUE(widget->enabled());
}

TEST_F(JmpDrawerTest, ColorReadsAndWritesTheWidgetTint) {
    drawer->setColor({0.5f, 0.25f, 1, 0.75f});
    EXPECT_EQ(widget->color(), (platform::Color{0.5f, 0.25f, 1, 0.75f}));
    EXPECT_EQ(drawer->color(), widget->color());
}

}  // namespace
}  // namespace quarnel::sprite
