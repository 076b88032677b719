#pragma once

#include "net/Reachability.h"

namespace quarnel::net {

// A reachability that says what it is told: "online" until set otherwise.
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool reachable = true) : reachable_(reachable) {}
    bool IsReachable() const override { return reachable_; }
    void Set(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_;
};

}  // namespace quarnel::net
