#pragma once

#include "platform/ui/Slider.h"

#include <any>
#include <functional>
#include <vector>

namespace quarnel {

// The platform slider with a script slot and listeners called with the slider
// whenever its value changes, by the user or by code.
class UISlider final : public platform::ComponentOf<UISlider, platform::Slider> {
public:
    static constexpr std::string_view kTypeName = "UISlider";
    using Listener = std::function<void(UISlider&)>;

    UISlider();
    UISlider(const UISlider& other);

    // The owner's value, opaque to the widget (scripts keep theirs here).
    std::any parameter;
    void AddListener(Listener listener);

private:
    void Connect();
    std::vector<Listener> listeners_;
};

}  // namespace quarnel
