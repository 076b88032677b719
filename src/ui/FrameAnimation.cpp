/*
 * Steps through numbered frames by time: Start sets the state, and each Step asks Advance whether
 * a frame is due, the loops are over or nothing changes.
 */
#include "ui/FrameAnimation.h"

namespace quarnel {

void FrameAnimation::Start(int startOrder, int maxOrder, float seconds, int loopTimes) {
    nowOrder = startOrder;
    count = maxOrder;
    interval = seconds;
    loopCount = loopTimes;
    nextChangeTime = 0;
    running = maxOrder > 1;
}

bool FrameAnimation::Select(int order) {
    if (order < 1 || order > count) return false;
    nowOrder = order;
    return true;
}

int FrameAnimation::Advance(double now) {
    if (!running || count <= 1 || now < nextChangeTime) return 0;
    // Counted from `now`, so a late step delays the following frames and skips none.
    nextChangeTime = now + interval;
    if (nowOrder > count) {
        nowOrder = kStartOrder;
        if (loopCount >= 0) {
            // With count 3 and loopCount 2, starting at 1, the frames are 1, 2, 3, 1, 2, 3; the
            // next due step finds `before` at 1 and ends, so the last frame keeps its full
            // interval.
            const int before = loopCount--;
            if (before <= 1) {
                running = false;
                return -1;
            }
        }
    }
    return nowOrder++;
}

void FrameAnimation::Step(platform::Component& widget, double now, const std::function<void(int frame)>& show) {
    const int frame = Advance(now);
    if (frame > 0) {
        show(frame);
    } else if (frame < 0) {
        widget.setEnabled(false);
        if (loopEnd) loopEnd();
    }
}

}  // namespace quarnel
