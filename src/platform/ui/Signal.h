#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace quarnel::platform {

// A widget notification (value changed, end of edit, ...). Listeners run in
// the order they were added; a listener added during Invoke runs from the
// next Invoke on.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (const auto& listener : snapshot) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace quarnel::platform
