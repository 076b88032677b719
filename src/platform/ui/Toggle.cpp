/*
 * Switches a toggle's state and keeps it in step with its group and its check mark. Clicks,
 * submits and both setters all end in Set, which settles the final state with the group before
 * showing it and reporting it. A toggle is registered with its group only while enabled.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/EventData.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/ToggleGroup.h"

namespace quarnel::platform {

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::setGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(*this);
    group_ = newGroup;
    if (newGroup && isActiveAndEnabled()) {
        newGroup->RegisterToggle(*this);
        if (isOn_) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::RemapReferences(const ReferenceMap& map) {
    Selectable::RemapReferences(map);
    RemapRef(map, graphic);
    RemapRef(map, group_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(*this);
    PlayEffect();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && isActiveAndEnabled()) {
        // isOn_ is already updated here, so AnyTogglesOn sees the new state. Switching off the
        // last toggle of a group that forbids this turns it back on, and the callback then reports
        // true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    PlayEffect();
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
    if (Graphic* g = graphic.get()) g->setRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

}  // namespace quarnel::platform
