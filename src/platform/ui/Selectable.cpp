/*
 * Turns pointer and selection events into three flags and tints the target graphic from them. Each
 * handler updates its own flag and then calls EvaluateAndTransition, which works the state out
 * afresh from the flags and IsInteractable. No current state is stored, so whatever changes one of
 * those inputs has to evaluate again for the tint to follow.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RefRemap.h"

namespace quarnel::platform {

void Selectable::setInteractable(bool value) {
    interactable_ = value;
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject()); }

// The first match wins, so the order of the tests is the priority. A widget that is pressed,
// selected and hovered at once shows Pressed; after release it shows Selected, not Highlighted,
// even with the pointer still inside.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition() {
    Graphic* target = targetGraphic.get();
    if (transition != Transition::ColorTint || !target) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha as well as the colour channels: white with a multiplier of 0.5
    // becomes 0.5 in all four.
    target->setRendererColor({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::Select() {
    // hasSelection_ is not set here; it changes when OnSelect or OnDeselect arrives.
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (IsInteractable()) Select();
    // Recorded even when interaction is blocked: the state stays Disabled then, but reads Pressed
    // if interaction is allowed again before the release.
    isPointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::RemapReferences(const ReferenceMap& map) { RemapRef(map, targetGraphic); }

void Selectable::OnEnable() { EvaluateAndTransition(); }

void Selectable::OnDisable() {
    // Cleared before evaluating, so the tint falls back to the normal or disabled colour and no
    // old hover or press survives into the next enable.
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    EvaluateAndTransition();
}

}  // namespace quarnel::platform
