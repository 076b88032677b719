#pragma once

#include "platform/ui/RawImage.h"
#include "ui/FrameAnimation.h"

#include <functional>

#include <string>

namespace quarnel {

// A raw image that shows a numbered series of pictures ("Glow_1",
// "Glow_2", ...) from the legacy image store, one per frame. When the last
// loop ends it disables itself and calls the loop-end callback.
class UIRawImageEx final : public platform::ComponentOf<UIRawImageEx, platform::RawImage> {
public:
    static constexpr std::string_view kTypeName = "UIRawImageEx";
    // Puts the picture of that name on the raw image; the image store sits
    // above this folder and installs itself at start-up.
    using FrameLoader = std::function<void(platform::RawImage& target, const std::string& name)>;
    static void SetFrameLoader(FrameLoader loader);

    // running = isContinued, count = TextureCount, interval = changeInterval.
    FrameAnimation animation;
    std::string rootName;

    void ContinuedPlay(std::string root, int startOrder, int maxOrder, float interval, int loopTimes);
    void StopChangeTexture() { animation.running = false; }
    // Throws StateError when no image store is installed.
    void ChangeTexture() { ShowFrame(animation.nowOrder); }
    // Outside 1..TextureCount it does nothing.
    void ChangeOrder(int order);
    void SetLoopEndCallBack(std::function<void()> callback) { animation.loopEnd = std::move(callback); }
    // The picture name of a frame: root name, "_", frame number.
    std::string FrameName(int frame) const { return rootName + "_" + std::to_string(frame); }

    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void ShowFrame(int frame);
};

}  // namespace quarnel
