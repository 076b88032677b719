#pragma once

#include "platform/ui/Dropdown.h"
#include "ui/ListenerSet.h"

#include <string>

namespace quarnel {

// The platform dropdown with listeners told the selected index when a
// script sets the value (even to the one already selected) and whenever the
// pop-up list closes, after a choice or a dismissal.
class UIDropdown final : public platform::ComponentOf<UIDropdown, platform::Dropdown> {
public:
    static constexpr std::string_view kTypeName = "UIDropdown";
    using Listener = ListenerSet<int>::Call;

    UIDropdown();
    UIDropdown(const UIDropdown& other);

    int selectedIndex() const { return value(); }
    void SetSelectedIndex(int index);
    void ClearOption() { ClearOptions(); }
    void AddOption(const std::string& text) { AddOptions({text}); }
    void SetInteractable(bool flag) { setInteractable(flag); }
    // A listener with an identity already held is not added again.
    void AddListener(Listener listener, const void* identity = nullptr) { listeners_.Add(std::move(listener), identity); }

private:
    void Connect();
    ListenerSet<int> listeners_;
};

}  // namespace quarnel
