#pragma once

#include "framework/Facade.h"
#include "platform/scene/Component.h"

#include <map>
#include <string>
#include <vector>

namespace quarnel {

// Base of every manager and view component: reaches the facade and caches
// the managers it looks up by name.
class Base : public platform::Component {
public:
    Facade* facade() const { return Facade::Current(); }

    // The manager under `name`, cached after the first successful lookup.
    template <class T>
    T* CachedManager(const std::string& name) {
        auto& ref = managers_[name];
        if (!ref) ref = Facade::GetManagerObject(name);
        return dynamic_cast<T*>(ref.get());
    }

    void RegisterMessage(IView* view, const std::vector<std::string>& messages);
    void RemoveMessage(IView* view, const std::vector<std::string>& messages);

private:
    std::map<std::string, platform::Ref<platform::Object>> managers_;
};

class Manager : public Base {};

class View : public Base, public IView {
public:
    void OnMessage(const Message&) override {}
};

}  // namespace quarnel
