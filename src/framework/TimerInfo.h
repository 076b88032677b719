#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quarnel {

// One entry of the timer manager: the target's update, how often it ran,
// and the flags a caller sets to pause it or have it removed.
struct TimerInfo {
    explicit TimerInfo(std::function<void()> timerUpdate) : timerUpdate(std::move(timerUpdate)) {}

    std::function<void()> timerUpdate;
    std::int64_t tick = 0;
    bool stop = false;
    bool deleted = false;
};

using TimerInfoPtr = std::shared_ptr<TimerInfo>;

}  // namespace quarnel
