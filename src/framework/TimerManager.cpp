/*
 * Drives registered timer entries from the frame update. Update adds up game time while the timer
 * runs, and once a full interval has passed RunTimers makes one pass over the entries. Removing,
 * pausing and resuming just set flags on the shared entry, which the pass reads when it reaches
 * it.
 */
#include "framework/TimerManager.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace quarnel {

void TimerManager::StartTimer(float interval) {
    Interval = interval;
    running_ = true;
    elapsed_ = 0;
}

void TimerManager::StopTimer() {
    running_ = false;
}

void TimerManager::AddTimerEvent(const TimerInfoPtr& info) {
    if (!info || std::find(timers_.begin(), timers_.end(), info) != timers_.end()) return;
    info->deleted = false;
    timers_.push_back(info);
}

void TimerManager::RemoveTimerEvent(const TimerInfoPtr& info) {
    if (info) info->deleted = true;
}

void TimerManager::StopTimerEvent(const TimerInfoPtr& info) {
    if (info) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const TimerInfoPtr& info) {
    if (info) info->stop = false;
}

void TimerManager::Update() {
    if (!running_ || Interval <= 0) return;
    elapsed_ += platform::Time::deltaTime();
    // One pass per frame at most: a long frame does not replay missed ticks.
    if (elapsed_ < Interval) return;
    // The overshoot is dropped as well: with an interval of 1.0 and frames of 0.4 s, a pass comes
    // every 1.2 s.
    elapsed_ = 0;
    RunTimers();
}

void TimerManager::RunTimers() {
    std::erase_if(timers_, [](const TimerInfoPtr& info) { return info->deleted; });
    // A target may add or remove entries while it runs: walk a snapshot.
    const std::vector<TimerInfoPtr> due = timers_;
    for (const TimerInfoPtr& info : due) {
        // Checked entry by entry, so one stopped or removed by an earlier target in the same pass
        // is skipped.
        if (info->stop || info->deleted || !info->timerUpdate) continue;
        // Counted before the call, so a run that throws counts too.
        ++info->tick;
        try {
            info->timerUpdate();
        } catch (...) {
            platform::Log::Error("TimerUpdate failed: " + platform::CurrentErrorText());
        }
    }
}

}  // namespace quarnel
