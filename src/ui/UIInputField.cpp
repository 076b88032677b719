/*
 * Passes the platform field's change and end-of-edit signals to the widget's own listeners,
 * together with the owner's parameter. Start subscribes once, and the two flags are read at each
 * signal, so switching one takes effect immediately.
 */
#include "ui/UIInputField.h"

#include "platform/scene/JsonFields.h"

namespace quarnel {

// The copied signals' listeners are bound to the original field: the copy
// subscribes again when it starts.
UIInputField::UIInputField(const UIInputField& other)
    : ComponentOf(other),
      parameter(other.parameter),
      onChangeEvent(other.onChangeEvent),
      onEndEvent(other.onEndEvent),
      listeners_(other.listeners_) {
    // subscribed_ is not copied and stays false, so the copy's own Start will subscribe it.
    if (other.subscribed_) {
        onValueChanged.RemoveAllListeners();
        onEndEdit.RemoveAllListeners();
    }
}

void UIInputField::Start() {
    InputField::Start();
    // A second subscription would notify every listener twice.
    if (subscribed_) return;
    subscribed_ = true;
    onValueChanged.AddListener([this](const std::string& text) {
        if (onChangeEvent) listeners_.Notify(text, parameter);
    });
    onEndEdit.AddListener([this](const std::string& text) {
        if (onEndEvent) listeners_.Notify(text, parameter);
    });
}

void UIInputField::ReadFields(const nlohmann::json& fields) {
    platform::ReadField(fields, "onChangeEvent", onChangeEvent);
    platform::ReadField(fields, "onEndEvent", onEndEvent);
}

void UIInputField::WriteFields(nlohmann::json& fields) const {
    fields["onChangeEvent"] = onChangeEvent;
    fields["onEndEvent"] = onEndEvent;
}

}  // namespace quarnel
