/*
 * Builds the viewer screen in code, without a scene file. A small builder turns pixel rectangles
 * into widgets, and the Build functions place those widgets and store references to them in the
 * PlayerViewer, which stays inactive meanwhile. Positions count from the bottom-left corner, so a
 * larger y is higher on the screen. Creation order is also drawing order, which decides what
 * covers what.
 */
#include "ViewerScene.h"

#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/Toggle.h"
#include "sprite/PlayerViewer.h"
#include "sprite/RolePicManager.h"

namespace quarnel::app {
namespace {

using namespace platform;

// Serves as the canvas size, its reference resolution and the background's size; the pixel
// positions below are laid out by hand for it and do not follow a change.
constexpr Vector2 kReferenceSize{1280, 720};
constexpr int kFontSize = 22;
// Also the height of one option in the drop-down lists, since they take it from their own
// rectangle.
constexpr float kRowHeight = 40;
// Applied as a scale and not as a size, so it holds for pictures of different dimensions.
constexpr float kCharacterZoom = 4;
const Color kPanelColour{0.12f, 0.13f, 0.18f, 1};
const Color kWidgetColour{0.85f, 0.86f, 0.9f, 1};
const Color kButtonColour{0.8f, 0.6f, 0.25f, 1};
const Color kInkColour{0.08f, 0.08f, 0.1f, 1};
const Color kLabelColour{0.92f, 0.92f, 0.95f, 1};

// Builds widgets in canvas pixels: every rectangle is placed by its
// bottom-left corner relative to its parent's bottom-left corner.
class ScreenBuilder {
public:
    explicit ScreenBuilder(Scene& scene) : scene_(scene) {}

    // The base of the other widgets: each of them is a Box with components added, so the
    // corner-based placement is set up only here.
    GameObject& Box(const char* name, GameObject& parent, Rect r) {
        GameObject& object = scene_.CreateObject(name, &parent);
        RectTransform& rect = object.UseRectTransform();
        // With both anchors on one point, sizeDelta is the size itself and anchoredPosition the
        // offset from the parent's corner. Anchors set apart would make the size depend on the
        // parent's.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = {r.x, r.y};
        rect.sizeDelta = {r.width, r.height};
        return object;
    }
    Image& Filled(const char* name, GameObject& parent, Rect r, Color colour) {
        Image& image = *Box(name, parent, r).AddComponent<Image>();
        image.setColor(colour);
        return image;
    }
    Text& Label(const char* name, GameObject& parent, Rect r, const std::string& words, Color colour = kLabelColour,
                TextAnchor alignment = TextAnchor::MiddleLeft) {
        Text& text = *Box(name, parent, r).AddComponent<Text>();
        text.setFontSize(kFontSize);
        text.setAlignment(alignment);
        text.setColor(colour);
        text.setText(words);
        // Labels lie on top of buttons, lists and fields; as a raycast target the text would catch
        // the clicks meant for the widget under it.
        text.raycastTarget = false;
        return text;
    }
    // A caption to the left of a widget of the given width.
    void Caption(GameObject& parent, float x, float y, const std::string& words) {
        Label("Caption", parent, {x, y, 110, kRowHeight}, words);
    }

    // Builds the closed button and, below it, a hidden pop-up template with one sample row. The
    // height of r is also the row height: 40 with 8 visible options gives a template 320 high.
    // Options are left to the caller.
    Dropdown& List(const char* name, GameObject& parent, Rect r, int visibleOptions) {
        Image& button = Filled(name, parent, r, kWidgetColour);
        auto* list = button.gameObject()->AddComponent<Dropdown>();
        list->captionText = &Label("Label", *button.gameObject(), {10, 0, r.width - 20, r.height}, "", kInkColour);
        const float height = r.height * static_cast<float>(visibleOptions);
        // Placed at minus its own height, so its top edge meets the button's bottom edge and the
        // pop-up hangs down.
        GameObject& templ = *Filled("Template", *button.gameObject(), {0, -height, r.width, height}, kWidgetColour)
                                 .gameObject();
        GameObject& content = Box("Content", templ, {0, 0, r.width, height});
        // The sample row takes the top of the content: with a height of 320 and rows of 40 it
        // starts at 280.
        GameObject& item = *Filled("Item", content, {0, height - r.height, r.width, r.height}, kWidgetColour)
                                .gameObject();
        auto* toggle = item.AddComponent<Toggle>();
        Text& itemLabel = Label("Item Label", item, {10, 0, r.width - 20, r.height}, "", kInkColour);
        toggle->graphic = &itemLabel;
        // Hidden at once, or the sample row would show below the closed list. The references taken
        // afterwards work on an inactive object too.
        templ.SetActive(false);
        list->templateRect = &templ.UseRectTransform();
        list->itemText = &itemLabel;
        return *list;
    }
    // The background carries the InputField and takes the clicks; the typed text is drawn by a
    // child label inset by 10 on both sides, so a field 220 wide leaves 200 for digits.
    InputField& NumberField(const char* name, GameObject& parent, Rect r) {
        Image& background = Filled(name, parent, r, kWidgetColour);
        auto* field = background.gameObject()->AddComponent<InputField>();
        field->contentType = InputField::ContentType::IntegerNumber;
        field->textComponent = &Label("Text", *background.gameObject(), {10, 0, r.width - 20, r.height}, "", kInkColour);
        return *field;
    }
    // x and y name the corner of the whole row, not of the box. The box is 28 high and raised by 6
    // to sit centred in a row of 40, and the label's -6 undoes that: for y = 150 the box starts at
    // 156 and the label at 150.
    Toggle& Switch(const char* name, GameObject& parent, float x, float y, const std::string& words) {
        Image& box = Filled(name, parent, {x, y + 6, 28, 28}, kWidgetColour);
        Image& check = Filled("Checkmark", *box.gameObject(), {5, 5, 18, 18}, kInkColour);
        auto* toggle = box.gameObject()->AddComponent<Toggle>();
        toggle->graphic = &check;
        // Sets the starting state without raising a change event.
        toggle->SetIsOnWithoutNotify(false);
        Label("Label", *box.gameObject(), {36, -6, 120, kRowHeight}, words);
        return *toggle;
    }
    // The label spans the whole face so that the words can be centred on it.
    Button& Press(const char* name, GameObject& parent, Rect r, const std::string& words) {
        Image& face = Filled(name, parent, r, kButtonColour);
        Label("Label", *face.gameObject(), {0, 0, r.width, r.height}, words, kInkColour, TextAnchor::MiddleCenter);
        return *face.gameObject()->AddComponent<Button>();
    }
    // The bar takes the middle 40 percent of the height: for a height of 32 it starts at 9.6 and
    // is 12.8 high. The handle's area has the full height, so the handle stands out above and
    // below the bar.
    Slider& Range(const char* name, GameObject& parent, Rect r, float min, float max, float value) {
        GameObject& object = Box(name, parent, r);
        Filled("Background", object, {0, r.height * 0.3f, r.width, r.height * 0.4f}, kWidgetColour);
        // Has the same rectangle as the background, so the fill covers the bar exactly as far as
        // it reaches.
        GameObject& fillArea = Box("Fill Area", object, {0, r.height * 0.3f, r.width, r.height * 0.4f});
        Image& fill = Filled("Fill", fillArea, {0, 0, 0, 0}, kButtonColour);
        fill.rectTransform().sizeDelta = {};
        GameObject& handleArea = Box("Handle Slide Area", object, {0, 0, r.width, r.height});
        // The slider stretches the handle over its area's height.
        Image& handle = Filled("Handle", handleArea, {0, 0, 16, 0}, kLabelColour);
        auto* slider = object.AddComponent<Slider>();
        slider->fillRect = &fill.rectTransform();
        slider->handleRect = &handle.rectTransform();
        // The limits go in before the value, so that a start such as 4 is judged against this
        // range and not against the one a new slider has.
        slider->setMinValue(min);
        slider->setMaxValue(max);
        slider->setWholeNumbers(true);
        slider->setValue(value);
        return *slider;
    }

private:
    // Only a reference: the scene has to outlive the builder.
    Scene& scene_;
};

GameObject& BuildCanvas(Scene& scene) {
    GameObject& canvas = scene.CreateObject("UI");
    RectTransform& rect = canvas.UseRectTransform();
    rect.sizeDelta = kReferenceSize;
    canvas.AddComponent<Canvas>()->referenceResolution = kReferenceSize;
    return canvas;
}

// Lays out one row per part from the top down. Rows start at 540 and step by 46, so the seventh
// lands at 264, still clear of the battle toggle at 150.
void BuildPartFields(ScreenBuilder& b, GameObject& screen, sprite::PlayerViewer& viewer) {
    struct Part {
        const char* name;
        const char* caption;
        // A pointer to member names the viewer field that a row fills, so another part needs just
        // one more line in the table.
        Ref<InputField> sprite::PlayerViewer::*field;
    };
    const Part parts[] = {
        {"InputField_Body", "身體", &sprite::PlayerViewer::bodyInput},
        {"InputField_Hair", "頭髮", &sprite::PlayerViewer::hairInput},
        {"InputField_Clothes", "衣服", &sprite::PlayerViewer::clothesInput},
        {"InputField_Helm", "頭盔", &sprite::PlayerViewer::helmInput},
        {"InputField_Wrist", "護腕", &sprite::PlayerViewer::wristInput},
        {"InputField_Boots", "鞋子", &sprite::PlayerViewer::bootsInput},
        {"InputField_Weapon", "武器", &sprite::PlayerViewer::weaponInput},
    };
    float y = 540;
    for (const Part& part : parts) {
        // The caption is 110 wide and starts at 30, so it ends at 140, where the field begins.
        b.Caption(screen, 30, y, part.caption);
        viewer.*part.field = &b.NumberField(part.name, screen, {140, y, 220, kRowHeight - 4});
        y -= kRowHeight + 6;
    }
}

// The two panels cover the same rectangle, so only one can sensibly show at a time. Nothing is
// hidden here; both are handed to the viewer.
void BuildStatePanels(ScreenBuilder& b, GameObject& screen, sprite::PlayerViewer& viewer) {
    // A child of the screen and not of a panel, so it stays visible when either panel is hidden.
    viewer.inBattleToggle = &b.Switch("Toggle_InBattle", screen, 30, 150, "戰鬥中");

    GameObject& normal = b.Box("Panel_Normal", screen, {420, 20, 440, 120});
    viewer.normalPanel = &normal;
    viewer.isMovingToggle = &b.Switch("Toggle_IsMoving", normal, 0, 70, "移動");
    viewer.isRidingToggle = &b.Switch("Toggle_IsRiding", normal, 150, 70, "騎乘");
    viewer.isSittingToggle = &b.Switch("Toggle_IsSitting", normal, 300, 70, "坐下");
    viewer.helloButton = &b.Press("Button_Hello", normal, {0, 10, 130, 44}, "打招呼");

    GameObject& battle = b.Box("Panel_Battle", screen, {420, 20, 440, 120});
    viewer.battlePanel = &battle;
    viewer.isDeadToggle = &b.Switch("Toggle_IsDead", battle, 0, 76, "死亡");
    viewer.isJumpingToggle = &b.Switch("Toggle_IsJumping", battle, 150, 76, "跳躍");
    struct Action {
        const char* name;
        const char* caption;
        Ref<Button> sprite::PlayerViewer::*button;
    };
    const Action actions[] = {
        {"Button_Block", "格擋", &sprite::PlayerViewer::blockButton},
        {"Button_Hit", "受擊", &sprite::PlayerViewer::hitButton},
        {"Button_OneHandAttack", "單手", &sprite::PlayerViewer::oneHandAttackButton},
        {"Button_TwoHandAttack", "雙手", &sprite::PlayerViewer::twoHandAttackButton},
        {"Button_MagicAttack", "魔法", &sprite::PlayerViewer::magicAttackButton},
        {"Button_RangeAttack", "遠程", &sprite::PlayerViewer::rangeAttackButton},
    };
    // Six buttons 68 wide at steps of 74 end at 438, just inside the panel's 440. A seventh would
    // start outside it, at 444.
    float x = 0;
    for (const Action& action : actions) {
        viewer.*action.button = &b.Press(action.name, battle, {x, 10, 68, 44}, action.caption);
        x += 74;
    }
}

// Palette, part slider and three channel sliders share the left edge 940 and the width 256, which
// keeps them in one column.
void BuildColourPanel(ScreenBuilder& b, GameObject& screen, sprite::PlayerViewer& viewer) {
    auto& palette = *b.Box("RawImage_Palette", screen, {940, 380, 256, 256}).AddComponent<RawImage>();
    viewer.paletteImage = &palette;
    viewer.colorPartText = &b.Label("Text_ColorPart", screen, {940, 320, 256, kRowHeight}, "");
    // Whole numbers from 1 to 15, starting at 1, so there is no position that stands for no part.
    viewer.colorPartSlider = &b.Range("Slider_ColorPart", screen, {940, 280, 256, 32}, 1, 15, 1);
    struct Channel {
        const char* name;
        const char* caption;
        Ref<Slider> sprite::PlayerViewer::*slider;
    };
    const Channel channels[] = {
        {"Slider_Red", "紅", &sprite::PlayerViewer::redSlider},
        {"Slider_Green", "綠", &sprite::PlayerViewer::greenSlider},
        {"Slider_Blue", "藍", &sprite::PlayerViewer::blueSlider},
    };
    float y = 220;
    for (const Channel& channel : channels) {
        // Not done with Caption: its width of 110 would start at 830 and run into the stage, which
        // ends at 860.
        b.Label("Caption", screen, {900, y, 40, 32}, channel.caption);
        // Tint digits: 4 leaves a channel as drawn, each step moves it by 25.
        viewer.*channel.slider = &b.Range(channel.name, screen, {940, y, 256, 32}, 0, 9, 4);
        y -= 50;
    }
}

}  // namespace

void BuildViewerScene(Scene& scene, const std::optional<std::filesystem::path>& pictureFolder) {
    // Set before the viewer is activated, so its first pictures already come from this folder.
    // Without a value the call is skipped and the current setting stays as it is.
    if (pictureFolder) sprite::RolePicManager::SetJmaFolder(*pictureFolder);
    ScreenBuilder b(scene);
    GameObject& canvas = BuildCanvas(scene);
    // Parent of the stage and the widgets, so hiding this one object hides the whole screen.
    GameObject& screen = *b.Filled("Image_Background", canvas, {0, 0, kReferenceSize.x, kReferenceSize.y},
                                   kPanelColour).gameObject();

    // The viewer's fields are filled before it starts.
    GameObject& viewerObject = scene.CreateObject("PlayerViewer");
    viewerObject.SetActive(false);
    auto& viewer = *viewerObject.AddComponent<sprite::PlayerViewer>();

    GameObject& stage = *b.Filled("Image_Stage", screen, {420, 160, 440, 520}, {0.2f, 0.22f, 0.28f, 1}).gameObject();
    // Has no size until a picture sets one. The position is the centre of the stage, half of 440
    // and half of 520.
    auto& character = *b.Box("RawImage_Character", stage, {220, 260, 0, 0}).AddComponent<RawImage>();
    // The composed frame has no alpha: its black is the space around the character.
    character.setMaterial(std::make_shared<Material>(Material::kBlackIsClearShader));
    RectTransform& placement = character.rectTransform();
    // Replaces the corner pivot from Box, so the picture grows evenly around the stage's centre.
    // At a zoom of 4, one 100 pixels wide covers 400 of the stage's 440.
    placement.pivot = {0.5f, 0.5f};
    placement.localScale = {kCharacterZoom, kCharacterZoom, 1};
    viewer.characterImage = &character;

    BuildPartFields(b, screen, viewer);
    BuildStatePanels(b, screen, viewer);
    BuildColourPanel(b, screen, viewer);
    // Lists last: their pop-ups draw over what was built before them.
    b.Caption(screen, 30, 590, "方向");
    // Room for 8 rows is 320 pixels, so the pop-up reaches from 590 down to 270. No options are
    // added here.
    viewer.directionDropdown = &b.List("Dropdown_Direction", screen, {140, 590, 220, kRowHeight}, 8);
    b.Caption(screen, 30, 640, "性別");
    // Built after the direction list because its pop-up, from 640 down to 520, covers that list's
    // button. The options get the indexes 0, 1 and 2 in the order given, so reordering them
    // changes what an index selects.
    Dropdown& sex = b.List("Dropdown_Sex", screen, {140, 640, 220, kRowHeight}, 3);
    sex.AddOptions({"怪物", "男", "女"});
    viewer.sexDropdown = &sex;

    // Pointer and key input reaches the widgets through an event system, so the scene needs one.
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    // A new widget reference for the viewer has to be assigned above this line.
    viewerObject.SetActive(true);
}

}  // namespace quarnel::app
