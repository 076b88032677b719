#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace quarnel {

// The listeners of a widget notification, called in the order they were
// added. A listener with an identity (the script function it calls) is held
// once: adding the same identity again changes nothing. An error raised by
// a listener ends the notification and reaches the caller.
template <class... Args>
class ListenerSet {
public:
    using Call = std::function<void(Args...)>;

    void Add(Call call, const void* identity = nullptr) {
        if (identity && std::any_of(entries_.begin(), entries_.end(),
                                    [identity](const Entry& e) { return e.identity == identity; })) {
            return;
        }
        entries_.push_back({std::move(call), identity});
    }
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    // Listeners added while it runs are called from the next notification on.
    void Notify(Args... args) const {
        auto snapshot = entries_;
        for (const Entry& entry : snapshot) entry.call(args...);
    }

private:
    struct Entry {
        Call call;
        const void* identity;
    };
    std::vector<Entry> entries_;
};

}  // namespace quarnel
