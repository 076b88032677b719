#pragma once

#include "platform/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// Component types by name, for scene files and AddComponent(name).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string name, Factory factory);
    template <class T>
    static void Register() {
        Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
    }
    // Throws FormatError for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace quarnel::platform
