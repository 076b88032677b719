#pragma once

#include "framework/Base.h"
#include "framework/TimerInfo.h"

#include <vector>

namespace quarnel {

// Calls each registered timer target every `Interval` seconds of game time
// while the timer runs. Entries flagged for deletion leave at the next pass;
// a target that throws is logged and the others still run.
class TimerManager final : public platform::ComponentOf<TimerManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "TimerManager";
    static constexpr float kDefaultInterval = 1.0f;

    TimerManager() = default;
    // A copy starts idle and without targets: they belong to the original.
    TimerManager(const TimerManager& other) : ComponentOf(other), Interval(other.Interval) {}

    void StartTimer(float interval);
    void StopTimer();
    // Adds an entry once; adding it again changes nothing.
    void AddTimerEvent(const TimerInfoPtr& info);
    // Flags the entry; it is dropped at the next pass.
    void RemoveTimerEvent(const TimerInfoPtr& info);
    void StopTimerEvent(const TimerInfoPtr& info);
    void ResumeTimerEvent(const TimerInfoPtr& info);

    bool running() const { return running_; }
    std::size_t count() const { return timers_.size(); }

    void Update() override;

    float Interval = kDefaultInterval;

private:
    void RunTimers();

    bool running_ = false;
    double elapsed_ = 0;
    std::vector<TimerInfoPtr> timers_;
};

}  // namespace quarnel
