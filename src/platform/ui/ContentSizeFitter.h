#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/ILayoutElement.h"

namespace quarnel::platform {

// Sizes its own rectangle to the layout wishes of its object (for example a
// text or a layout group), keeping the anchors.
class ContentSizeFitter : public ComponentOf<ContentSizeFitter>, public ILayoutSelfController {
public:
    static constexpr std::string_view kTypeName = "ContentSizeFitter";
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    // Re-fits now (the layout of this object's subtree is rebuilt).
    void SetDirty();

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel::platform
