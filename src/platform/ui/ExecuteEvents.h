#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SafeCall.h"

#include <vector>

namespace quarnel::platform {

// Delivery of events to handler interfaces.
class ExecuteEvents {
public:
    // Calls `call` on every enabled component of `target` that implements
    // Handler. True when there was at least one. An exception from a handler
    // is logged and the next handler still runs.
    template <class Handler, class Data>
    static bool Execute(GameObject* target, Data& data, void (Handler::*call)(Data&)) {
        if (!target) return false;
        std::vector<Ref<Component>> handlers = Handlers<Handler>(*target);
        for (const Ref<Component>& ref : handlers) {
            Component* component = ref.get();
            if (!component) continue;
            CallSafely(*component, "UI event", [&] { (dynamic_cast<Handler*>(component)->*call)(data); });
        }
        return !handlers.empty();
    }

    // Delivers to the first object from `root` upwards that has a handler;
    // returns that object or null.
    template <class Handler, class Data>
    static GameObject* ExecuteHierarchy(GameObject* root, Data& data, void (Handler::*call)(Data&)) {
        GameObject* target = GetEventHandler<Handler>(root);
        Execute<Handler>(target, data, call);
        return target;
    }

    template <class Handler>
    static bool CanHandle(const GameObject& object) {
        for (const auto& component : object.components()) {
            if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return true;
        }
        return false;
    }

    // The first object from `root` upwards with an active handler.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* o = root; o; o = o->parent()) {
            if (CanHandle<Handler>(*o)) return o;
        }
        return nullptr;
    }

    template <class Handler>
    static std::vector<Ref<Component>> HandlersOf(const GameObject& object) { return Handlers<Handler>(object); }

private:
    template <class Handler>
    static std::vector<Ref<Component>> Handlers(const GameObject& object) {
        std::vector<Ref<Component>> found;
        for (const auto& component : object.components()) {
            if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) found.emplace_back(component.get());
        }
        return found;
    }
};

}  // namespace quarnel::platform
