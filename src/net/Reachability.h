#pragma once

namespace quarnel::net {

// Whether the device can reach the network. Asked on the main thread only.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool IsReachable() const = 0;
};

}  // namespace quarnel::net
