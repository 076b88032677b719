#include "net/NetworkEventQueue.h"

#include <iterator>

namespace quarnel::net {

NetworkEventQueue& NetworkEventQueue::Process() {
    static NetworkEventQueue queue;
    return queue;
}

void NetworkEventQueue::Add(NetworkEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void NetworkEventQueue::AddAll(std::vector<NetworkEvent>& events) {
    std::lock_guard lock(mutex_);
    events_.insert(events_.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    events.clear();
}

void NetworkEventQueue::MoveAllTo(std::deque<NetworkEvent>& out) {
    // Swapping with an empty `out` hands its storage back to the queue, so a
    // frame loop that drains every frame allocates no new deque each time.
    if (out.empty()) {
        std::lock_guard lock(mutex_);
        out.swap(events_);
        return;
    }
    std::deque<NetworkEvent> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(events_);
    }
    out.insert(out.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
}

bool NetworkEventQueue::empty() const {
    std::lock_guard lock(mutex_);
    return events_.empty();
}

}  // namespace quarnel::net
