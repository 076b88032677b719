#pragma once

#include "net/NetworkEvent.h"

#include <deque>
#include <mutex>
#include <vector>

namespace quarnel::net {

// First-in first-out queue of network events, filled from any thread and
// emptied by the main thread. The lock is held only while events move in or
// out, never while one is handled.
class NetworkEventQueue {
public:
    // The queue of this process, which the network manager delivers from.
    static NetworkEventQueue& Process();

    void Add(NetworkEvent event);
    // Several events, kept together and in order, under one lock.
    void AddAll(std::vector<NetworkEvent>& events);
    // Moves every queued event to the end of `out`, in order.
    void MoveAllTo(std::deque<NetworkEvent>& out);
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<NetworkEvent> events_;
};

}  // namespace quarnel::net
