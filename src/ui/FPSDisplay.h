#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>

namespace quarnel {

// A diagnostic overlay of the smoothed frame time and rate, in dark blue at
// the left edge halfway down the screen. It switches vertical sync off and
// holds the target frame rate at `target`.
class FPSDisplay final : public platform::ComponentOf<FPSDisplay> {
public:
    static constexpr std::string_view kTypeName = "FPSDisplay";
    static constexpr int kOverlaySortingOrder = 32000;

    int target = 60;

    FPSDisplay() = default;
    FPSDisplay(const FPSDisplay& other) : ComponentOf(other), target(other.target) {}

    // The shown line for a frame time in seconds, "16.7 ms (60 fps)".
    static std::string Describe(float frameSeconds);
    float smoothedFrameSeconds() const { return smoothed_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void ApplyFrameRate() const;
    void PlaceLabel(platform::Text& label) const;

    float smoothed_ = 0;
    platform::Ref<platform::GameObject> overlay_;
    platform::Ref<platform::Text> label_;
};

}  // namespace quarnel
