/*
 * Turns widget events into calls on one RoleController and shows its texture and palette. Start
 * loads the picture index, connects the widgets and then runs the handlers once to bring the
 * screen to its first state. Changes to sex or a number field end in OnInputEndEdit, which
 * rebuilds the character; state, direction and action widgets only steer the animation, which
 * Update advances. The handlers read the fields and sliders afresh, so the widgets hold the
 * current input and the viewer keeps no copy of it.
 */
#include "sprite/PlayerViewer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "sprite/RolePicManager.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quarnel::sprite {
namespace {

using platform::Ref;

// Body picture ids of the sex options; option 0 edits its body alone.
constexpr const char* SEX_BODIES[] = {"1001", "2000", "3000"};
// Bounds the index into SEX_BODIES, so it must stay equal to the length of that array.
constexpr int SEX_OPTIONS = 3;
constexpr int SINGLE_BODY_OPTION = 0;
// Both this and FACING_DOWN are positions in the option lists that OnInBattleChanged fills, and
// must move with them.
constexpr int ENEMY_SIDE = 1;
constexpr int FACING_DOWN = 4;

// A missing field counts as 0, an empty one is an error. from_chars takes no sign or leading space
// for an unsigned value, and the stop != end test rejects trailing text: "12a" stops at the a, and
// 70000 parses but exceeds 65535.
std::uint16_t PictureId(const Ref<platform::InputField>& field, const char* name) {
    const std::string text = field ? field->text() : "0";
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value > std::numeric_limits<std::uint16_t>::max()) {
        throw platform::ArgumentError(std::string("the ") + name + " field holds \"" + text +
                                      "\", not a picture number from 0 to 65535");
    }
    return static_cast<std::uint16_t>(value);
}

void SetText(const Ref<platform::InputField>& field, const char* text) {
    if (field) field->setText(text);
}

void SetEditable(const Ref<platform::InputField>& field, bool editable) {
    if (field) field->setInteractable(editable);
}

template <class Widget>
void SetShown(const Ref<Widget>& widget, bool shown) {
    if (widget) widget->gameObject()->SetActive(shown);
}

void SetOff(const Ref<platform::Toggle>& toggle) {
    if (toggle) toggle->setIsOn(false);
}

// The selection is an index into the new options, so it is set once they are in place.
void FillOptions(platform::Dropdown& list, const std::vector<std::string>& options, int selected) {
    list.ClearOptions();
    list.AddOptions(options);
    list.setValue(selected);
}

}  // namespace

void PlayerViewer::Start() {
    // The index has to be there before OnSexChanged below asks for pictures; without it the lookup
    // throws StateError.
    RolePicManager::Init();
    Connect();
    // A fresh controller has no texture yet, so ShowCharacter passes an empty one to the image
    // until a character is built.
    roleController_ = RoleController{};
    ShowCharacter();
    // One texel per palette entry, 16 x 16. It must exist before OnSexChanged, whose last step
    // fills it; FillPalette returns early without it.
    paletteTexture_ = std::make_shared<platform::Texture2D>(PALETTE_SIDE, PALETTE_SIDE,
                                                            static_cast<int>(platform::TextureFormat::RGB24), false);
    paletteTexture_->setFilterMode(platform::FilterMode::Point);
    if (paletteImage) paletteImage->setTexture(paletteTexture_);
    OnSexChanged(sexDropdown ? sexDropdown->value() : 0);
    // Fills the direction list and picks the panel to show, which nothing else in Start does.
    OnInBattleChanged(false);
    OnColorPartChanged(static_cast<float>(SliderValue(colorPartSlider)));
}

void PlayerViewer::Update() {
    roleController_.Update();
    if (platform::RawImage* image = characterImage.get()) {
        platform::Vector3& scale = image->transform().localScale;
        // Working from the absolute value keeps the widget's own scale and makes repeats harmless:
        // a scale of 2 becomes -2 while mirrored, stays -2 on the next update and returns to 2
        // afterwards.
        scale.x = roleController_.mirrored ? -std::abs(scale.x) : std::abs(scale.x);
    }
}

// Each widget reports to the handler named after it. A handler's error is
// the user's input gone wrong, so it is logged and the screen goes on.
void PlayerViewer::Connect() {
    // The listeners hold this reference instead of a bare this pointer and look the viewer up on
    // each event; when the lookup yields null they do nothing.
    const Ref<PlayerViewer> self(this);
    auto to = [self](const char* name, auto handler) {
        // The generic argument pack lets one wrapper serve signals that carry an int, a bool, a
        // float or a string, and button clicks that carry nothing.
        return [self, name, handler](auto&&... args) {
            PlayerViewer* viewer = self.get();
            if (!viewer) return;
            try {
                (viewer->*handler)(args...);
            } catch (const std::exception& error) {
                platform::Log::Error(std::string("PlayerViewer.") + name + ": " + error.what());
            }
        };
    };
    // The signal comes as a member pointer, so it is reached only after the widget is known to
    // exist.
    auto listen = [](const auto& widget, auto signal, auto listener) {
        if (widget) ((*widget).*signal).AddListener(listener);
    };
    using P = PlayerViewer;
    using platform::Button;
    using platform::Dropdown;
    using platform::InputField;
    using platform::Slider;
    using platform::Toggle;
    listen(sexDropdown, &Dropdown::onValueChanged, to("OnSexChanged", &P::OnSexChanged));
    listen(directionDropdown, &Dropdown::onValueChanged, to("OnDirectionChanged", &P::OnDirectionChanged));
    // The seven fields share one handler because it rereads them all and ignores the text it is
    // given.
    for (const auto* field : PartFields()) {
        listen(*field, &InputField::onEndEdit, to("OnInputEndEdit", &P::OnInputEndEdit));
    }
    listen(inBattleToggle, &Toggle::onValueChanged, to("OnInBattleChanged", &P::OnInBattleChanged));
    listen(isMovingToggle, &Toggle::onValueChanged, to("OnIsMovingChanged", &P::OnIsMovingChanged));
    listen(isRidingToggle, &Toggle::onValueChanged, to("OnIsRidingChanged", &P::OnIsRidingChanged));
    listen(isSittingToggle, &Toggle::onValueChanged, to("OnIsSittingChanged", &P::OnIsSittingChanged));
    listen(isDeadToggle, &Toggle::onValueChanged, to("OnIsDeadChanged", &P::OnIsDeadChanged));
    listen(isJumpingToggle, &Toggle::onValueChanged, to("OnIsJumpingChanged", &P::OnIsJumpingChanged));
    listen(helloButton, &Button::onClick, to("OnHelloClick", &P::OnHelloClick));
    listen(blockButton, &Button::onClick, to("OnBlockClick", &P::OnBlockClick));
    listen(hitButton, &Button::onClick, to("OnHitClick", &P::OnHitClick));
    listen(oneHandAttackButton, &Button::onClick, to("OnOneHandAttackClick", &P::OnOneHandAttackClick));
    listen(twoHandAttackButton, &Button::onClick, to("OnTwoHandAttackClick", &P::OnTwoHandAttackClick));
    listen(magicAttackButton, &Button::onClick, to("OnMagicAttackClick", &P::OnMagicAttackClick));
    listen(rangeAttackButton, &Button::onClick, to("OnRangeAttackClick", &P::OnRangeAttackClick));
    listen(colorPartSlider, &Slider::onValueChanged, to("OnColorPartChanged", &P::OnColorPartChanged));
    // As with the number fields, the handler reads all three colours itself, whichever slider
    // moved.
    for (const auto* slider : {&redSlider, &greenSlider, &blueSlider}) {
        listen(*slider, &Slider::onValueChanged, to("OnColorChanged", &P::OnColorChanged));
    }
}

std::array<Ref<platform::InputField>*, 7> PlayerViewer::PartFields() {
    // Pointers to the members, not copies, so that RemapReferences can change the references
    // through them.
    return {&bodyInput, &hairInput, &clothesInput, &helmInput, &wristInput, &bootsInput, &weaponInput};
}

// Starts from "0" in every field, which means no picture for that layer, and then enters the body
// of the chosen option. Value 1 gives body 2000 with the body field locked and the other six open;
// value 0 gives body 1001 with only body and weapon open. A value outside the options leaves body
// 0, and RoleController then keeps its current character.
void PlayerViewer::OnSexChanged(int value) {
    for (const auto* field : PartFields()) SetText(*field, "0");
    // Switched off before they may be hidden below, where the user could no longer reach them.
    SetOff(isRidingToggle);
    SetOff(isSittingToggle);
    if (value >= 0 && value < SEX_OPTIONS) {
        const bool singleBody = value == SINGLE_BODY_OPTION;
        SetEditable(bodyInput, singleBody);
        for (const auto* field : {&hairInput, &clothesInput, &helmInput, &wristInput, &bootsInput}) {
            SetEditable(*field, !singleBody);
        }
        SetEditable(weaponInput, true);
        SetText(bodyInput, SEX_BODIES[value]);
        SetShown(isRidingToggle, !singleBody);
        SetShown(isSittingToggle, !singleBody);
        SetShown(helloButton, !singleBody);
    }
    // The texts were set from code, so the rebuild is requested here and not left to the end-edit
    // signal.
    OnInputEndEdit(bodyInput ? bodyInput->text() : std::string());
}

void PlayerViewer::OnInputEndEdit(const std::string&) {
    // All seven fields are parsed before the first id is stored; a bad one throws while the
    // controller still holds its complete old set.
    const std::uint16_t body = PictureId(bodyInput, "body");
    const std::uint16_t hair = PictureId(hairInput, "hair");
    const std::uint16_t clothes = PictureId(clothesInput, "clothes");
    const std::uint16_t helm = PictureId(helmInput, "helm");
    const std::uint16_t wrist = PictureId(wristInput, "wrist");
    const std::uint16_t boots = PictureId(bootsInput, "boots");
    const std::uint16_t weapon = PictureId(weaponInput, "weapon");
    roleController_.bodyId = body;
    roleController_.hairId = hair;
    roleController_.clothesId = clothes;
    roleController_.helmId = helm;
    roleController_.wristId = wrist;
    roleController_.bootsId = boots;
    roleController_.weaponId = weapon;
    // UpdateJMP may replace the texture and reset the colour table to the untinted palette, so the
    // image needs the new texture and the panel new colours. Both calls must come after it.
    roleController_.UpdateJMP();
    ShowCharacter();
    FillPalette();
}

void PlayerViewer::OnInBattleChanged(bool value) {
    if (platform::GameObject* panel = battlePanel.get()) panel->SetActive(value);
    if (platform::GameObject* panel = normalPanel.get()) panel->SetActive(!value);
    if (platform::Dropdown* list = directionDropdown.get()) {
        // The option index is the direction that RoleController adds to an animation's base
        // number, so the order of these texts matters. "→" is index 6 and makes the standing
        // animation 8 + 6 = 14; in battle there are just two sides, 0 and 1, so the lists can't
        // share a selection.
        if (value) {
            FillOptions(*list, {"友方", "敵方"}, ENEMY_SIDE);
        } else {
            FillOptions(*list, {"↑", "↖", "←", "↙", "↓", "↘", "→", "↗"}, FACING_DOWN);
        }
    }
    roleController_.SetInBattle(value);
}

// The handlers from here to OnRangeAttackClick pass their value on unchanged. The setters ignore a
// value that is already set, while a click restarts its action every time.
void PlayerViewer::OnDirectionChanged(int value) { roleController_.SetDirection(value); }
void PlayerViewer::OnIsMovingChanged(bool value) { roleController_.SetIsMoving(value); }
void PlayerViewer::OnIsRidingChanged(bool value) { roleController_.SetIsRiding(value); }
void PlayerViewer::OnIsSittingChanged(bool value) { roleController_.SetIsSitting(value); }
void PlayerViewer::OnIsDeadChanged(bool value) { roleController_.SetIsDead(value); }
void PlayerViewer::OnIsJumpingChanged(bool value) { roleController_.SetIsJumping(value); }
void PlayerViewer::OnHelloClick() { roleController_.Hello(); }
void PlayerViewer::OnBlockClick() { roleController_.Block(); }
void PlayerViewer::OnHitClick() { roleController_.Hit(); }
void PlayerViewer::OnOneHandAttackClick() { roleController_.OneHandAttack(); }
void PlayerViewer::OnTwoHandAttackClick() { roleController_.TwoHandAttack(); }
void PlayerViewer::OnMagicAttackClick() { roleController_.MagicAttack(); }
void PlayerViewer::OnRangeAttackClick() { roleController_.RangeAttack(); }

void PlayerViewer::OnColorPartChanged(float) {
    // Reads the slider and not the argument, so the name comes from the same truncated value that
    // OnColorChanged uses to pick the region.
    if (colorPartText) colorPartText->setText(ColorPartName(SliderValue(colorPartSlider)));
}

// The palette panel follows the tint, so the user sees which entries moved.
void PlayerViewer::OnColorChanged(float) {
    // All three colours are sent on every move, because each tint starts from the untinted palette
    // and replaces the previous result for the region.
    roleController_.ColorTint(static_cast<EColorPart>(SliderValue(colorPartSlider)), SliderValue(redSlider),
                              SliderValue(greenSlider), SliderValue(blueSlider));
    FillPalette();
}

int PlayerViewer::SliderValue(const Ref<platform::Slider>& slider) const {
    // The cast drops the fraction, so 2.9 selects part 2. A missing slider reads as 0.
    return slider ? static_cast<int>(slider->value()) : 0;
}

// Shown at the texture's own size; the screen scales the widget.
void PlayerViewer::ShowCharacter() {
    platform::RawImage* image = characterImage.get();
    if (!image) return;
    // Set even when there is no texture, which clears the image; the size is left alone then, as
    // there is nothing to measure.
    image->setTexture(roleController_.texture);
    if (roleController_.texture) image->SetNativeSize();
}

void PlayerViewer::FillPalette() {
    if (!paletteTexture_) return;
    std::vector<std::uint8_t> pixels;
    // Three bytes for each of 256 texels, 768 in all. Entries follow each other row by row, so
    // entry 17 lands in row 1, column 1, counted from zero.
    pixels.reserve(static_cast<std::size_t>(PALETTE_SIDE * PALETTE_SIDE * 3));
    for (const VasheColor& color : roleController_.colorTable) pixels.insert(pixels.end(), color.data.begin(), color.data.end());
    paletteTexture_->LoadRawTextureData(pixels);
    // Loading only changes the texture's pixel data; Apply makes the change visible.
    paletteTexture_->Apply();
}

void PlayerViewer::RemapReferences(const platform::ReferenceMap& map) {
    using platform::RemapRef;
    // Every widget reference of the class passes through the map, so a new widget member needs its
    // call here as well.
    RemapRef(map, sexDropdown);
    RemapRef(map, directionDropdown);
    for (auto* field : PartFields()) RemapRef(map, *field);
    RemapRef(map, normalPanel);
    RemapRef(map, battlePanel);
    for (auto* toggle : {&inBattleToggle, &isMovingToggle, &isRidingToggle, &isSittingToggle, &isDeadToggle,
                         &isJumpingToggle}) {
        RemapRef(map, *toggle);
    }
    for (auto* button : {&helloButton, &blockButton, &hitButton, &oneHandAttackButton, &twoHandAttackButton,
                         &magicAttackButton, &rangeAttackButton}) {
        RemapRef(map, *button);
    }
    RemapRef(map, characterImage);
    RemapRef(map, paletteImage);
    RemapRef(map, colorPartText);
    for (auto* slider : {&colorPartSlider, &redSlider, &greenSlider, &blueSlider}) RemapRef(map, *slider);
}

}  // namespace quarnel::sprite
