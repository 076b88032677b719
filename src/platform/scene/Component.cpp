/*
 * Keeps a component's enabled flag and tells the scene when a change should take effect.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace quarnel::platform {

// The copy starts unattached, with its lifecycle flags cleared, so a clone doesn't inherit the
// original's progress.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

void Component::ReadFields(const nlohmann::json&) {}
void Component::WriteFields(nlohmann::json&) const {}
void Component::RemapReferences(const ReferenceMap&) {}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Otherwise only the flag is recorded: an unattached or inactive component has nothing to
    // switch yet.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->scene()->building_) return;
    if (enabled) {
        gameObject_->scene()->EnableComponent(*this);
    } else {
        gameObject_->scene()->DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace quarnel::platform
