#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace quarnel {

// A spotlight on the image of its object: the image's material (the focus
// shader) dims everything outside the circle of radius "_Radius" around
// "_Center"; Play narrows the circle onto a point, Reset opens it fully.
class UIFocusEffect final : public platform::ComponentOf<UIFocusEffect> {
public:
    static constexpr std::string_view kTypeName = "UIFocusEffect";
    static constexpr float kNarrowSeconds = 0.4f;

    platform::MaterialPtr focusMaterial;
    float maxRaduis = 1000;
    float miniRaduis = 0;

    void Start() override;
    // Narrows the circle onto `pos` (canvas units) down to radius `hight`.
    void Play(platform::Vector3 pos, float hight);
    void Reset();

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void Open();
    platform::TweenPtr narrowing_;
};

}  // namespace quarnel
