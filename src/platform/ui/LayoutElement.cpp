/*
 * Carries the component's settings to and from JSON under the same eight keys in both directions,
 * so ReadFields looks up exactly what WriteFields stores.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/scene/JsonFields.h"

namespace quarnel::platform {

void LayoutElement::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "ignoreLayout", ignore);
    ReadField(fields, "minWidth", minWidthValue);
    ReadField(fields, "minHeight", minHeightValue);
    ReadField(fields, "preferredWidth", preferredWidthValue);
    ReadField(fields, "preferredHeight", preferredHeightValue);
    ReadField(fields, "flexibleWidth", flexibleWidthValue);
    ReadField(fields, "flexibleHeight", flexibleHeightValue);
    ReadField(fields, "layoutPriority", priority);
}

// Unset sizes are written as their negative values rather than left out, so the saved object
// states that they are unset.
void LayoutElement::WriteFields(nlohmann::json& fields) const {
    fields["ignoreLayout"] = ignore;
    fields["minWidth"] = minWidthValue;
    fields["minHeight"] = minHeightValue;
    fields["preferredWidth"] = preferredWidthValue;
    fields["preferredHeight"] = preferredHeightValue;
    fields["flexibleWidth"] = flexibleWidthValue;
    fields["flexibleHeight"] = flexibleHeightValue;
    fields["layoutPriority"] = priority;
}

}  // namespace quarnel::platform
