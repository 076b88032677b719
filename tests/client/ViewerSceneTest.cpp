// The character viewer screen: its handlers drive the role controller, and
// the picture it shows matches the goldens.
#include "client/ViewerScene.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform_ui/GoldenImage.h"
#include "sprite/PlayerViewer.h"
#include "sprite/characters/CharacterArchive.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using sprite::ERolePart;
using sprite::PlayerViewer;
using sprite::VasheColor;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
// The viewer fills in the body number itself when option 1 is chosen, so BODY must equal that
// number. The hair and clothes numbers are free, since DressUp types them in.
constexpr std::uint16_t BODY = 2000;
constexpr std::uint16_t HAIR = 1502;
constexpr std::uint16_t CLOTHES = 300;
// Palette entries the art uses: an untinted outline, hair, skin and clothes.
constexpr std::uint8_t INK = 5, HAIR_INK = 40, SKIN = 50, CLOTH = 70;

// A 24 x 40 canvas; rows are drawn top first.
struct Canvas {
    // Rows follow one another, 24 bytes each, so pixel (x, y) is byte y * 24 + x and the last one,
    // (23, 39), is byte 959. Whatever is not painted keeps index 0.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(24 * 40, 0);
    // The end column and row are left out: Fill(8, 4, 16, 14, ...) sets columns 8 to 15 and rows 4
    // to 13. Nothing is clipped, so the rectangle must lie within the canvas, and a later fill
    // overwrites an earlier one.
    void Fill(int x0, int y0, int x1, int y1, std::uint8_t value) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[static_cast<std::size_t>(y * 24 + x)] = value;
    }
    sprite::BmpPtr Frame() const { return sprite::test::Frame(24, 40, 0, 0, 24, 40, pixels); }
};

// One standing pose per direction; facing left (10) carries a staff on the
// left side, so its mirror image is easy to tell from it.
std::shared_ptr<sprite::Jmp> Layer(ERolePart part, std::uint16_t picId, void (*paint)(Canvas&, int direction)) {
    auto jmp = sprite::test::Layer(part, picId);
    jmp->colorTable[INK] = VasheColor(30, 30, 40);
    jmp->colorTable[HAIR_INK] = VasheColor(110, 60, 30);
    jmp->colorTable[SKIN] = VasheColor(230, 190, 150);
    jmp->colorTable[CLOTH] = VasheColor(40, 90, 200);
    // Directions 0 to 4 are stored as animations 8 to 12. Directions above 4 get no pose of their
    // own, which leaves a mirrored one as the only picture for them.
    for (int direction = 0; direction < 5; ++direction) {
        std::vector<sprite::BmpPtr> frames;
        for (int frame = 0; frame < 2; ++frame) {
            Canvas canvas;
            paint(canvas, direction);
            // The second frame differs by an ink strip over the two bottom rows, so the frame on
            // show can be told from a picture.
            if (frame == 1) canvas.Fill(0, 38, 24, 40, INK);
            frames.push_back(canvas.Frame());
        }
        sprite::test::Put(*jmp, 8 + direction, std::move(frames));
    }
    return jmp;
}

void PaintBody(Canvas& c, int direction) {
    c.Fill(8, 4, 16, 14, SKIN);
    c.Fill(6, 14, 18, 36, SKIN);
    // Columns 1 and 2 lie clear of the torso, which starts at column 6, so in the mirror image the
    // staff stands on columns 21 and 22.
    if (direction == 2) c.Fill(1, 6, 3, 38, INK);
}
void PaintHair(Canvas& c, int) { c.Fill(7, 2, 17, 6, HAIR_INK); }
void PaintClothes(Canvas& c, int) { c.Fill(6, 16, 18, 30, CLOTH); }

class ViewerSceneTest : public ::testing::Test {
protected:
    // Builds the finished screen for each test: paths, configuration and screen size first, then
    // the published art, then the scene that is given its folder. One frame is run before the
    // viewer is looked up.
    ViewerSceneTest() : clock(std::make_shared<platform::ManualClock>()), engine(clock) {
        platform::Application::Configure(root.path() / "readonly", root.path() / "data");
        // The viewer starts without a build configuration: the default font.
        platform::AppConfig::SetCurrent({});
        // Text is laid out for the screen it will be drawn on: the client's window size.
        platform::Screen::SetSize(kScreenWidth, kScreenHeight);
        archive.Add(ERolePart::Body, BODY, *Layer(ERolePart::Body, BODY, PaintBody));
        archive.Add(ERolePart::Hair, HAIR, *Layer(ERolePart::Hair, HAIR, PaintHair));
        archive.Add(ERolePart::Clothes, CLOTHES, *Layer(ERolePart::Clothes, CLOTHES, PaintClothes));
        archive.Publish();
        app::BuildViewerScene(engine.scene(), archive.folder());
        Step();
        viewer = engine.scene().Find("PlayerViewer")->GetComponent<PlayerViewer>();
    }
    // Moves the shared clock and the engine by the same time, so code that reads the clock and
    // code that takes the frame's length agree.
    void Step(double seconds = 0.25) {
        clock->Advance(seconds);
        engine.Step(static_cast<float>(seconds));
    }
    void ChooseSex(int option) {
        viewer->sexDropdown->setValue(option);
        Step();
    }
    // Option 1 comes first because option 0 keeps hair and clothes locked at "0". Hair is set
    // without a notification; the single end-edit sent through the clothes field makes the viewer
    // read the hair field as well.
    void DressUp() {
        ChooseSex(1);
        viewer->hairInput->SetTextWithoutNotify(std::to_string(HAIR));
        viewer->clothesInput->setText(std::to_string(CLOTHES));
        viewer->clothesInput->onEndEdit.Invoke(viewer->clothesInput->text());
        Step();
    }
    // The part is chosen before its colours, so the values that follow apply to that part. A
    // slider at 4 leaves its colour unchanged; lower values darken it and higher ones brighten it.
    void Tint(int part, int red, int green, int blue) {
        viewer->colorPartSlider->setValue(static_cast<float>(part));
        viewer->greenSlider->setValue(static_cast<float>(green));
        viewer->blueSlider->setValue(static_cast<float>(blue));
        viewer->redSlider->setValue(static_cast<float>(red));
        Step();
    }
    test::Picture Screenshot() {
        auto presenter = platform::Presenter::CreateOffscreen(kScreenWidth, kScreenHeight);
        presenter->Draw(engine.scene());
        return {presenter->width(), presenter->height(), presenter->ReadPixels()};
    }
    static std::filesystem::path Golden(const char* name) {
        return std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/client/golden" / name;
    }
    // The red, green and blue of palette entry i as the palette texture holds it.
    std::array<std::uint8_t, 3> PaletteEntry(int i) const {
        // Entries are packed three bytes apiece: entry 70 is bytes 210 to 212. The at() calls
        // throw if the index lies beyond the texture.
        const auto& bytes = viewer->paletteTexture()->rawData();
        const auto at = static_cast<std::size_t>(i) * 3;
        return {bytes.at(at), bytes.at(at + 1), bytes.at(at + 2)};
    }

    // Members are built in this order and destroyed in reverse: the clock must exist before the
    // engine that takes it, and the engine with its scene goes before the folders it was given.
    sprite::test::CharacterArchive archive;
    sprite::test::TempFolder root;
    std::shared_ptr<platform::ManualClock> clock;
    platform::Engine engine;
    PlayerViewer* viewer = nullptr;
};

TEST_F(ViewerSceneTest, TheFirstOptionEditsOnlyTheBodyAndHidesTheRidingSittingAndGreeting) {
    EXPECT_EQ(viewer->bodyInput->text(), "1001");
    EXPECT_TRUE(viewer->bodyInput->interactable());
    for (auto* field : {&viewer->hairInput, &viewer->clothesInput, &viewer->helmInput, &viewer->wristInput,
                        &viewer->bootsInput}) {
        EXPECT_EQ((*field)->text(), "0");
        EXPECT_FALSE((*field)->interactable());
    }
    // The weapon field is the exception: it stays open even while the other clothing is locked.
    EXPECT_TRUE(viewer->weaponInput->interactable());
    EXPECT_FALSE(viewer->isRidingToggle->gameObject()->activeSelf());
    EXPECT_FALSE(viewer->isSittingToggle->gameObject()->activeSelf());
    EXPECT_FALSE(viewer->helloButton->gameObject()->activeSelf());
    EXPECT_FALSE(viewer->roleController().jmp) << "picture 1001 is not in the folder";
}

TEST_F(ViewerSceneTest, OtherOptionsLockTheBodyAndBuildTheirCharacter) {
    // Riding is switched on while its toggle is hidden, to show that choosing a character clears
    // both the toggle and the controller's flag.
    viewer->isRidingToggle->setIsOn(true);
    ChooseSex(1);
    EXPECT_EQ(viewer->bodyInput->text(), "2000");
    EXPECT_FALSE(viewer->bodyInput->interactable());
    EXPECT_TRUE(viewer->hairInput->interactable());
    EXPECT_TRUE(viewer->helloButton->gameObject()->activeSelf());
    EXPECT_FALSE(viewer->isRidingToggle->isOn());
    EXPECT_FALSE(viewer->roleController().isRiding);
    ASSERT_TRUE(viewer->roleController().jmp);
    EXPECT_EQ(viewer->characterImage->texture(), viewer->roleController().texture);
    // Animation 8 + 4: direction 4 is the one selected at the start.
    EXPECT_EQ(viewer->roleController().animationId, 12) << "standing, facing down";
    ChooseSex(2);
    EXPECT_EQ(viewer->bodyInput->text(), "3000");
}

TEST_F(ViewerSceneTest, TheBattleToggleSwapsThePanelsAndTheDirectionList) {
    EXPECT_TRUE(viewer->normalPanel->activeSelf());
    EXPECT_FALSE(viewer->battlePanel->activeSelf());
    EXPECT_EQ(viewer->directionDropdown->options.size(), 8u);
    EXPECT_EQ(viewer->directionDropdown->value(), 4);
    EXPECT_EQ(viewer->roleController().direction, 4);

    viewer->inBattleToggle->setIsOn(true);
    EXPECT_FALSE(viewer->normalPanel->activeSelf());
    EXPECT_TRUE(viewer->battlePanel->activeSelf());
    ASSERT_EQ(viewer->directionDropdown->options.size(), 2u);
    EXPECT_EQ(viewer->directionDropdown->options[0].text, "友方");
    EXPECT_EQ(viewer->directionDropdown->options[1].text, "敵方");
    // The old direction 4 has no place in a list of two, so the controller moves to 1.
    EXPECT_EQ(viewer->roleController().direction, 1);
    EXPECT_TRUE(viewer->roleController().inBattle);

    viewer->magicAttackButton->onClick.Invoke();
    EXPECT_EQ(viewer->roleController().animationTrigger, sprite::EAnimationTrigger::MagicAttack);
    viewer->isDeadToggle->setIsOn(true);
    EXPECT_TRUE(viewer->roleController().isDead);
}

// The window's pointer reaches the screen's widgets: on a 1280 x 720 screen
// canvas and screen pixels agree, measured from the bottom-left corner.
TEST_F(ViewerSceneTest, TapsOnTheListAndTheToggleReachTheirHandlers) {
    platform::EventSystem& events = *platform::EventSystem::current();
    auto tap = [&](platform::Vector2 at) {
        // Laid out as a presenter's frame does before input is read.
        platform::CanvasUpdate::Run(engine.scene());
        events.PointerDown(0, at);
        events.PointerUp(0, at);
        Step();
    };
    // The sex list at (140, 640), 220 x 40; its options drop below it, 40 each.
    tap({250, 660});
    ASSERT_TRUE(viewer->sexDropdown->IsExpanded());
    // With the list's bottom edge at 640, option 0 spans 600 to 640 and option 1 spans 560 to 600,
    // so 580 is the middle of option 1.
    tap({250, 580});
    EXPECT_EQ(viewer->sexDropdown->value(), 1);
    EXPECT_EQ(viewer->bodyInput->text(), "2000");
    ASSERT_TRUE(viewer->roleController().jmp);
    // The battle toggle's box at (30, 156), 28 x 28.
    tap({44, 170});
    EXPECT_TRUE(viewer->inBattleToggle->isOn());
    EXPECT_TRUE(viewer->battlePanel->activeSelf());
    EXPECT_TRUE(viewer->roleController().inBattle);
}

TEST_F(ViewerSceneTest, ABadNumberStopsTheRebuildWithALoggedError) {
    DressUp();
    const sprite::JmpPtr before = viewer->roleController().jmp;
    // 70000 is above 65535, the largest 16-bit picture number. Setting it silently keeps the
    // handler from running before the two checked calls.
    viewer->hairInput->SetTextWithoutNotify("70000");
    EXPECT_THROW(viewer->OnInputEndEdit(""), platform::ArgumentError);
    // Capturing starts after the direct call, so the entry found comes from the event:
    // OnInputEndEdit throws to its caller, while the same error raised inside Invoke is logged and
    // goes no further.
    platform::LogCapture log;
    viewer->hairInput->onEndEdit.Invoke("70000");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "PlayerViewer.OnInputEndEdit: the hair field holds \"70000\""));
    EXPECT_EQ(viewer->roleController().jmp, before);
    EXPECT_EQ(viewer->roleController().hairId, HAIR);
}

TEST_F(ViewerSceneTest, ThePartSliderNamesItsPartAndTheColourSlidersTintThroughThePalette) {
    DressUp();
    EXPECT_EQ(viewer->colorPartText->text(), "Helm");
    EXPECT_EQ(PaletteEntry(CLOTH), (std::array<std::uint8_t, 3>{40, 90, 200}));
    Tint(4, 7, 4, 1);
    EXPECT_EQ(viewer->colorPartText->text(), "Clothes");
    // (40, 90, 200) + (3, 0, -3) steps of 25.
    EXPECT_EQ(PaletteEntry(CLOTH), (std::array<std::uint8_t, 3>{115, 90, 125}));
    EXPECT_EQ(PaletteEntry(SKIN), (std::array<std::uint8_t, 3>{230, 190, 150}));
    // The character's texture (bottom row first): the cloth at column 10, row 20 from the top.
    const auto& texture = viewer->roleController().texture;
    const platform::Color cloth = texture->GetPixel(10, texture->height() - 1 - 20);
    EXPECT_NEAR(cloth.r * 255, 115, 0.5);
    EXPECT_NEAR(cloth.b * 255, 125, 0.5);
}

TEST_F(ViewerSceneTest, GoldenThreeLayerCharacterTintedThroughThePalette) {
    DressUp();
    Tint(4, 7, 4, 1);
    Tint(3, 3, 3, 5);
    test::ExpectMatchesGolden(Screenshot(), Golden("viewer_tinted.png"));
}

TEST_F(ViewerSceneTest, GoldenMirroredDirection) {
    DressUp();
    // Direction 6 gives animation 8 + 6 = 14, for which the archive has no pose; the negative x
    // scale turns a stored one round.
    viewer->directionDropdown->setValue(6);
    Step();
    EXPECT_EQ(viewer->roleController().animationId, 14);
    EXPECT_TRUE(viewer->roleController().mirrored);
    EXPECT_LT(viewer->characterImage->transform().localScale.x, 0);
    test::ExpectMatchesGolden(Screenshot(), Golden("viewer_mirrored.png"));
}

TEST_F(ViewerSceneTest, GoldenPalettePanel) {
    DressUp();
    Tint(2, 8, 2, 4);
    // The right-hand panel of a 1280 x 720 picture: palette, part name and sliders.
    const test::Picture whole = Screenshot();
    test::Picture panel{320, 560, {}};
    for (int y = 60; y < 60 + panel.height; ++y) {
        // Four bytes a pixel: row 60 starts its cut at (60 * 1280 + 900) * 4 = 310800. Each cut is
        // copied alone because the rest of the 1280-pixel row lies between one cut and the next.
        const auto row = whole.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * whole.width + 900) * 4;
        panel.rgba.insert(panel.rgba.end(), row, row + panel.width * 4);
    }
    test::ExpectMatchesGolden(panel, Golden("viewer_palette.png"));
}

}  // namespace
}  // namespace quarnel
