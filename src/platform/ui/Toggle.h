#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace quarnel::platform {

class ToggleGroup;

// An on/off switch. Its `graphic` (the check mark) is shown while on. In a
// group, switching one on switches the others off; the group may forbid
// switching the last one off.
class Toggle : public ComponentOf<Toggle, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    static constexpr std::string_view kTypeName = "Toggle";

    Ref<Graphic> graphic;
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace quarnel::platform
