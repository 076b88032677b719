#include "../platform_ui/UiFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RawImage.h"
#include "ui/UIRawImageRaycastMask.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;

class TapCounter : public ComponentOf<TapCounter>, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "TapCounter";
    int taps = 0;
    void OnPointerClick(PointerEventData&) override { ++taps; }
};

// A 4 x 4 mask over an 80 x 80 rectangle (20 pixels a texel) above a
// button: black background, a half-transparent orange texel at column 2,
// row 1, a pure green texel at column 0, row 3 and a dark blue one beside it.
class UIRawImageRaycastMaskTest : public testing::UiFixture {
protected:
    void SetUp() override {
        beneath = ImageBox("Beneath", {0, 0, 200, 200}).gameObject()->AddComponent<TapCounter>();
        GameObject& maskObject = Box("Mask", {0, 0, 80, 80});
        image = maskObject.AddComponent<RawImage>();
        texture = std::make_shared<Texture2D>(4, 4);
        std::vector<Color> pixels(16, Color{0, 0, 0, 1});
        pixels[1 * 4 + 2] = {1, 0.5f, 0, 0.5f};
        pixels[3 * 4 + 0] = {0, 1, 0, 1};
        pixels[3 * 4 + 1] = {0, 0, 0.2f, 1};
        texture->SetPixels(pixels);
        image->setTexture(texture);
        shape = maskObject.AddComponent<TapCounter>();
        mask = maskObject.AddComponent<UIRawImageRaycastMask>();
        Layout();
        Frame();
    }
    // A finger's tap: down and up at one point.
    void Tap(Vector2 at) {
        eventSystem->PointerDown(0, at);
        eventSystem->PointerUp(0, at);
    }

    TapCounter* beneath = nullptr;
    TapCounter* shape = nullptr;
    RawImage* image = nullptr;
    Texture2DPtr texture;
    UIRawImageRaycastMask* mask = nullptr;
};

TEST_F(UIRawImageRaycastMaskTest, BlackAndGreenPassThroughAndAnyOtherColourHits) {
    struct Case {
        Vector2 at;
        bool hitsShape;
    };
    const Case cases[] = {
        {{10, 10}, false},  // black
        {{50, 30}, true},   // half-transparent orange: alpha plays no part
        {{10, 70}, false},  // pure green
        {{30, 70}, true},   // dark blue
        {{79, 79}, false},  // black, at the far corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        const int shapeBefore = shape->taps, beneathBefore = beneath->taps;
        Tap(c.at);
        EXPECT_EQ(shape->taps - shapeBefore, c.hitsShape ? 1 : 0);
        EXPECT_EQ(beneath->taps - beneathBefore, c.hitsShape ? 0 : 1);
    }
}

// The right half of the texture over the whole rectangle: column =
// floor(0.5 * 4 + x / 80 * 2), so x = 10 reads column 2.
TEST_F(UIRawImageRaycastMaskTest, TheTextureRectangleMapsThePoint) {
    image->setUvRect({0.5f, 0, 0.5f, 1});
    Tap({10, 30});
    EXPECT_EQ(shape->taps, 1);
    Tap({50, 30});
    EXPECT_EQ(beneath->taps, 1);
}

TEST_F(UIRawImageRaycastMaskTest, WithoutATextureNothingHits) {
    image->setTexture(nullptr);
    Tap({50, 30});
    EXPECT_EQ(shape->taps, 0);
    EXPECT_EQ(beneath->taps, 1);
}

TEST_F(UIRawImageRaycastMaskTest, AnUnreadableTextureLogsAndFallsBackToTheRectangle) {
    texture->readable = false;
    LogCapture log;
    Tap({10, 10});
    EXPECT_EQ(shape->taps, 0);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind(std::string(UIRawImageRaycastMask::kNotReadableText) + "\\n", 0), 0u)
        << lines[0].text;
    Frame();
    EXPECT_EQ(image->gameObject()->GetComponent<UIRawImageRaycastMask>(), nullptr);
    Tap({10, 10});
    EXPECT_EQ(shape->taps, 1);
}

}  // namespace
}  // namespace quarnel
