/*
 * Keeps a list of toggles and switches the others off when one comes on. The calls go back through
 * Toggle::Set, which asks AnyTogglesOn before letting a toggle go off, so the chosen toggle must
 * already be on when NotifyToggleOn runs.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

#include <algorithm>

namespace quarnel::platform {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Iterates over a copy, since value callbacks may register or unregister toggles.
    auto toggles = toggles_;
    for (const Ref<Toggle>& t : toggles) {
        Toggle* other = t.get();
        if (!other || other == &toggle) continue;
        if (sendCallback) {
            other->setIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn()) on.push_back(t.get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool oldAllowSwitchOff = allowSwitchOff;
    // Toggle::Set would otherwise turn the last active toggle straight back on; the group's own
    // setting is restored after the loop.
    allowSwitchOff = true;
    auto toggles = toggles_;
    for (const Ref<Toggle>& t : toggles) {
        if (!t) continue;
        if (sendCallback) {
            t->setIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = oldAllowSwitchOff;
}

}  // namespace quarnel::platform
