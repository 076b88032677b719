#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

#include <vector>

namespace quarnel::platform {

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
    static constexpr std::string_view kTypeName = "ToggleGroup";

    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Switches every toggle off, even when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace quarnel::platform
