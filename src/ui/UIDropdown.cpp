#include "ui/UIDropdown.h"

namespace quarnel {

UIDropdown::UIDropdown() { Connect(); }

// The copied signal's listeners are bound to the original dropdown: start over.
UIDropdown::UIDropdown(const UIDropdown& other) : ComponentOf(other), listeners_(other.listeners_) {
    onListClosed.RemoveAllListeners();
    Connect();
}

void UIDropdown::Connect() {
    onListClosed.AddListener([this](int index) { listeners_.Notify(index); });
}

void UIDropdown::SetSelectedIndex(int index) {
    setValue(index);
    listeners_.Notify(value());
}

}  // namespace quarnel
