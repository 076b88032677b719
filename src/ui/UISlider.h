#pragma once

#include "platform/ui/Slider.h"
#include "ui/ListenerSet.h"

#include <any>

namespace quarnel {

// The platform slider with a script slot and listeners called with the slider
// whenever its value changes, by the user or by code.
class UISlider final : public platform::ComponentOf<UISlider, platform::Slider> {
public:
    static constexpr std::string_view kTypeName = "UISlider";
    using Listener = ListenerSet<UISlider&>::Call;

    UISlider();
    UISlider(const UISlider& other);

    // The owner's value, opaque to the widget (scripts keep theirs here).
    std::any parameter;
    // A listener with an identity already held is not added again.
    void AddListener(Listener listener, const void* identity = nullptr) { listeners_.Add(std::move(listener), identity); }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    void Connect();
    ListenerSet<UISlider&> listeners_;
};

}  // namespace quarnel
