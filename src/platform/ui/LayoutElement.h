/*
 * Holds the settings as plain fields and reports them through the layout interfaces, where
 * LayoutUtility weighs them against those of the object's other components. The size getters pass
 * negative values on as they are, because LayoutUtility skips them.
 */
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/ILayoutElement.h"

namespace quarnel::platform {

// Authored size wishes of one object; values below 0 are unset.
class LayoutElement : public ComponentOf<LayoutElement>, public ILayoutElement, public ILayoutIgnorer {
public:
    static constexpr std::string_view kTypeName = "LayoutElement";

    bool ignore = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    // A higher priority wins even with a smaller size; among equals the larger size wins.
    int priority = 1;

    // Checks enabled() here because LayoutUtility::IgnoresLayout does not, so a disabled component
    // leaves its object in the layout.
    bool ignoreLayout() const override { return ignore && enabled(); }
    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel::platform
