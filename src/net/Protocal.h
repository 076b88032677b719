#pragma once

namespace quarnel::net {

// Network event codes, shared with the scripts (Network.OnSocket).
struct Protocal {
    static constexpr int Connect = 101;     // the connection attempt succeeded
    static constexpr int Exception = 102;   // the connection failed or broke and was closed
    static constexpr int Disconnect = 103;  // a disconnection of kind Disconnect
    static constexpr int Message = 104;     // a frame arrived; the data is its body
    static constexpr int Internet = 105;    // no network reachability
};

}  // namespace quarnel::net
