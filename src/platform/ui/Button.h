#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace quarnel::platform {

// A pressable widget: a left click or a submit on an active, interactable
// button tells onClick.
class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    static constexpr std::string_view kTypeName = "Button";

    Signal<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
};

}  // namespace quarnel::platform
