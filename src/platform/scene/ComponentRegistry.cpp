/*
 * Maps type names to factories in one process-wide table that a mutex guards, so components can be
 * created from a name alone.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/core/Error.h"
#include "platform/scene/Transform.h"

#include <map>
#include <mutex>

namespace quarnel::platform {
namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
};

Registry& Instance() {
    static Registry registry;
    // Static initialisation runs once, even with concurrent first calls, so the built-in types are
    // present before any caller gets the registry.
    static const bool seeded = [] {
        registry.factories["Transform"] = [] { return std::make_unique<Transform>(); };
        registry.factories["RectTransform"] = [] { return std::make_unique<RectTransform>(); };
        return true;
    }();
    (void)seeded;
    return registry;
}

}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    // Registering a name again replaces its factory, built-in ones included.
    r.factories[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    Registry& r = Instance();
    Factory factory;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(name);
        if (it == r.factories.end()) throw FormatError("unknown component type \"" + std::string(name) + "\"");
        // Copied so that it runs after the lock is released; a factory that itself uses the
        // registry would otherwise deadlock.
        factory = it->second;
    }
    return factory();
}

bool ComponentRegistry::Has(std::string_view name) {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    return r.factories.find(name) != r.factories.end();
}

std::vector<std::string> ComponentRegistry::Names() {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : r.factories) names.push_back(name);
    return names;
}

}  // namespace quarnel::platform
