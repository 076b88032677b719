#include "ui/UISlider.h"

namespace quarnel {

UISlider::UISlider() { Connect(); }

// The copied signal's listeners are bound to the original slider: start over.
UISlider::UISlider(const UISlider& other) : ComponentOf(other), parameter(other.parameter), listeners_(other.listeners_) {
    onValueChanged.RemoveAllListeners();
    Connect();
}

void UISlider::Connect() {
    onValueChanged.AddListener([this](float) { listeners_.Notify(*this); });
}

}  // namespace quarnel
