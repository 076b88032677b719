/*
 * Sends a left click and a submit through one gate, so onClick stays silent while the button is
 * inactive or not interactable.
 */
#include "platform/ui/Button.h"

#include "platform/ui/EventData.h"

namespace quarnel::platform {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace quarnel::platform
