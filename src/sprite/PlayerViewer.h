#pragma once

#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Component.h"
#include "sprite/RoleController.h"

#include <array>
#include <string>
#include <string_view>

namespace quarnel::platform {
class Button;
class Dropdown;
class GameObject;
class InputField;
class RawImage;
class Slider;
class Text;
class Toggle;
}  // namespace quarnel::platform

namespace quarnel::sprite {

// The character viewer screen: lists, number fields, toggles, buttons and
// sliders pick the layers, the state, the direction and the colours of a
// RoleController, whose picture and palette the screen shows. The widgets
// are the screen's own; a missing one is left out.
class PlayerViewer final : public platform::ComponentOf<PlayerViewer> {
public:
    static constexpr std::string_view kTypeName = "PlayerViewer";
    static constexpr int PALETTE_SIDE = 16;

    void Start() override;
    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;

    void OnSexChanged(int value);
    void OnDirectionChanged(int value);
    // Throws ArgumentError for a field that is no unsigned 16-bit decimal number; nothing is rebuilt then.
    void OnInputEndEdit(const std::string& text);
    void OnInBattleChanged(bool value);
    void OnIsMovingChanged(bool value);
    void OnIsRidingChanged(bool value);
    void OnIsSittingChanged(bool value);
    void OnIsDeadChanged(bool value);
    void OnIsJumpingChanged(bool value);
    void OnHelloClick();
    void OnBlockClick();
    void OnHitClick();
    void OnOneHandAttackClick();
    void OnTwoHandAttackClick();
    void OnMagicAttackClick();
    void OnRangeAttackClick();
    void OnColorPartChanged(float value);
    // Throws StateError before any character was built.
    void OnColorChanged(float value);

    const RoleController& roleController() const { return roleController_; }
    const platform::Texture2DPtr& paletteTexture() const { return paletteTexture_; }

    platform::Ref<platform::Dropdown> sexDropdown;
    platform::Ref<platform::Dropdown> directionDropdown;
    platform::Ref<platform::InputField> bodyInput;
    platform::Ref<platform::InputField> hairInput;
    platform::Ref<platform::InputField> clothesInput;
    platform::Ref<platform::InputField> helmInput;
    platform::Ref<platform::InputField> wristInput;
    platform::Ref<platform::InputField> bootsInput;
    platform::Ref<platform::InputField> weaponInput;
    platform::Ref<platform::GameObject> normalPanel;
    platform::Ref<platform::GameObject> battlePanel;
    platform::Ref<platform::Toggle> inBattleToggle;
    platform::Ref<platform::Toggle> isMovingToggle;
    platform::Ref<platform::Toggle> isRidingToggle;
    platform::Ref<platform::Toggle> isSittingToggle;
    platform::Ref<platform::Toggle> isDeadToggle;
    platform::Ref<platform::Toggle> isJumpingToggle;
    platform::Ref<platform::Button> helloButton;
    platform::Ref<platform::Button> blockButton;
    platform::Ref<platform::Button> hitButton;
    platform::Ref<platform::Button> oneHandAttackButton;
    platform::Ref<platform::Button> twoHandAttackButton;
    platform::Ref<platform::Button> magicAttackButton;
    platform::Ref<platform::Button> rangeAttackButton;
    platform::Ref<platform::RawImage> characterImage;
    platform::Ref<platform::RawImage> paletteImage;
    platform::Ref<platform::Text> colorPartText;
    platform::Ref<platform::Slider> colorPartSlider;
    platform::Ref<platform::Slider> redSlider;
    platform::Ref<platform::Slider> greenSlider;
    platform::Ref<platform::Slider> blueSlider;

private:
    // The seven number fields, body first.
    std::array<platform::Ref<platform::InputField>*, 7> PartFields();
    void Connect();
    void ShowCharacter();
    void FillPalette();
    int SliderValue(const platform::Ref<platform::Slider>& slider) const;

    RoleController roleController_;
    platform::Texture2DPtr paletteTexture_;
};

}  // namespace quarnel::sprite
