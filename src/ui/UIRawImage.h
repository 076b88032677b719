#pragma once

#include "platform/ui/RawImage.h"
#include "ui/FrameAnimation.h"


namespace quarnel {

// A raw image that steps through the horizontal strips of its texture,
// frame 1 at the top. When the last loop ends it disables itself and calls
// the loop-end callback.
class UIRawImage final : public platform::ComponentOf<UIRawImage, platform::RawImage> {
public:
    static constexpr std::string_view kTypeName = "UIRawImage";

    // running = shiftUV, count = shiftCount, interval = shiftInterval.
    FrameAnimation animation;

    void ShiftUV(int startOrder, int maxOrder, float interval, int loopTimes);
    void StopShiftUV() { animation.running = false; }
    void ClearUV() { setUvRect({0, 0, 1, 1}); }
    void ChangeUV() { ShowFrame(animation.nowOrder); }
    // Outside 1..shiftCount it does nothing.
    void ChangeOrder(int order);
    void SetLoopEndCallBack(std::function<void()> callback) { animation.loopEnd = std::move(callback); }

    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void ShowFrame(int frame);
};

}  // namespace quarnel
