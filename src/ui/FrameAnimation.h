#pragma once

#include "platform/scene/Component.h"

#include <functional>

namespace quarnel {

// The frame stepping of the frame-animated raw images: frames 1..count, one
// every `interval` seconds, `loopCount` loops (-1 endless, 0 like 1).
struct FrameAnimation {
    static constexpr int kStartOrder = 1;

    bool running = false;
    int count = 1;
    float interval = 0.5f;
    // The next frame to show, 1-based.
    int nowOrder = kStartOrder;
    int loopCount = -1;
    double nextChangeTime = 0;
    std::function<void()> loopEnd;

    // Runs only with more than one frame; the first step shows `startOrder` at once.
    void Start(int startOrder, int maxOrder, float seconds, int loopTimes);
    // Makes `order` the current frame when it is one of 1..count.
    bool Select(int order);

    // One frame's step of `widget` at time `now`: shows the frame that is
    // due, or, when the last loop ended, disables the widget (it is no longer
    // drawn) and calls loopEnd.
    void Step(platform::Component& widget, double now, const std::function<void(int frame)>& show);

private:
    // The frame to show, 0 for none yet, -1 when the last loop ended.
    int Advance(double now);
};

}  // namespace quarnel
