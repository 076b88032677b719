#pragma once

#include "platform/scene/Component.h"

#include <any>
#include <functional>

namespace quarnel {

// Lets a marker in an authored animation clip call a script function.
class UIAnimationEvent final : public platform::ComponentOf<UIAnimationEvent> {
public:
    static constexpr std::string_view kTypeName = "UIAnimationEvent";
    using Callback = std::function<void(UIAnimationEvent&)>;

    // The owner's value, opaque to the widget (scripts keep theirs here).
    std::any parameter;

    // Replaces the stored function; an empty one clears it.
    void SetAnimateCallBck(Callback callback) { callback_ = std::move(callback); }
    void AnimateCallLua() {
        if (callback_) callback_(*this);
    }

private:
    Callback callback_;
};

}  // namespace quarnel
