/*
 * Shows one strip of the texture at a time. The animation member holds the counters and the
 * timing, Update passes it the game time, and it calls back ShowFrame, which moves the UV
 * rectangle.
 */
#include "ui/UIRawImage.h"

#include "platform/engine/Time.h"
#include "platform/scene/JsonFields.h"

namespace quarnel {

void UIRawImage::ShiftUV(int startOrder, int maxOrder, float interval, int loopTimes) {
    animation.Start(startOrder, maxOrder, interval, loopTimes);
}

void UIRawImage::ChangeOrder(int order) {
    if (animation.Select(order)) ShowFrame(order);
}

void UIRawImage::ShowFrame(int frame) {
    // V runs upwards from the bottom edge, so frame 1 takes the highest strip: with a count of 4,
    // frame 1 starts at 0.75 and frame 4 at 0. The count must not be zero here.
    const float strip = 1.0f / static_cast<float>(animation.count);
    setUvRect({0, 1 - static_cast<float>(frame) * strip, 1, strip});
}

void UIRawImage::Update() {
    animation.Step(*this, platform::Time::time(), [this](int frame) { ShowFrame(frame); });
}

void UIRawImage::ReadFields(const nlohmann::json& fields) {
    RawImage::ReadFields(fields);
    platform::ReadField(fields, "shiftUV", animation.running);
    platform::ReadField(fields, "shiftCount", animation.count);
    platform::ReadField(fields, "shiftInterval", animation.interval);
}

void UIRawImage::WriteFields(nlohmann::json& fields) const {
    RawImage::WriteFields(fields);
    fields["shiftUV"] = animation.running;
    fields["shiftCount"] = animation.count;
    fields["shiftInterval"] = animation.interval;
}

}  // namespace quarnel
