#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/Text.h"

#include <string_view>

namespace quarnel {

// Squeezes the laid-out line of the text on its own object to at most
// `charecterLimit` font sizes wide (towards the local origin), and with
// `fitWidth` sizes the object's rectangle to the text's width.
class UITextBestFit final : public platform::ComponentOf<UITextBestFit, platform::BaseMeshEffect> {
public:
    static constexpr std::string_view kTypeName = "UITextBestFit";

    // In font sizes; 0 or less: no limit.
    int charecterLimit = 0;
    bool fitWidth = false;
    // The width measured at the last layout; -1 once applied.
    float currentWidth = -1;

    void ModifyMesh(std::vector<platform::UIVertex>& quads) override;
    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel
