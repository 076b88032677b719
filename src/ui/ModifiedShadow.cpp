/*
 * Builds shadow copies behind a graphic: ModifyMesh fixes the frame and its order, while the
 * overridable ModifyVertices decides which copies are appended.
 */
#include "ui/ModifiedShadow.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel {

void ModifiedShadow::ModifyMesh(std::vector<platform::UIVertex>& quads) {
    if (!isActiveAndEnabled() || quads.empty()) return;
    // Taken before any copy is appended, so it marks where the original ends.
    const std::size_t count = quads.size();
    ModifyVertices(quads, count);
    // Quads are drawn in order, so the copies must come first. With 4 original and 8 copied
    // vertices, the original moves to positions 8 to 11.
    std::rotate(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(count), quads.end());
}

void ModifiedShadow::ModifyVertices(std::vector<platform::UIVertex>& quads, std::size_t count) {
    AppendShadowCopy(quads, count, effectDistance);
}

void ModifiedShadow::ReadFields(const nlohmann::json& fields) {
    platform::ReadField(fields, "effectColor", effectColor);
    platform::ReadField(fields, "effectDistance", effectDistance);
    platform::ReadField(fields, "useGraphicAlpha", useGraphicAlpha);
    MarkGraphicDirty();
}

void ModifiedShadow::WriteFields(nlohmann::json& fields) const {
    fields["effectColor"] = platform::ToJson(effectColor);
    fields["effectDistance"] = platform::ToJson(effectDistance);
    fields["useGraphicAlpha"] = useGraphicAlpha;
}

}  // namespace quarnel
