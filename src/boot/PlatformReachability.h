#pragma once

#include "net/Reachability.h"
#include "platform/web/Reachability.h"

namespace quarnel {

// The network manager's view of reachability: the platform's (the OS, or the
// "reachability" setting).
class PlatformReachability final : public net::Reachability {
public:
    bool IsReachable() const override {
        return platform::Reachability::Current() != platform::NetworkReachability::NotReachable;
    }
};

}  // namespace quarnel
