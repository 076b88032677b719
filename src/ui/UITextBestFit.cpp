/*
 * Measures the text's width while its mesh is built, narrows the vertices if a limit is exceeded,
 * and leaves the width in currentWidth for the next Update to apply to the rectangle.
 */
#include "ui/UITextBestFit.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel {

using namespace platform;

void UITextBestFit::ModifyMesh(std::vector<UIVertex>& quads) {
    if (!isActiveAndEnabled()) return;
    currentWidth = 0;
    if (quads.empty()) return;
    auto [least, most] = std::minmax_element(quads.begin(), quads.end(), [](const UIVertex& a, const UIVertex& b) {
        return a.position.x < b.position.x;
    });
    currentWidth = most->position.x - least->position.x;
    const Text* text = gameObject()->GetComponent<Text>();
    if (charecterLimit <= 0 || !text) return;
    const float limit = static_cast<float>(text->fontSize()) * static_cast<float>(charecterLimit);
    if (currentWidth <= limit) return;
    const float scale = limit / currentWidth;
    for (UIVertex& v : quads) v.position.x *= scale;
    currentWidth = limit;
}

void UITextBestFit::Update() {
    // Negative means no layout since the last Update; 0 is a real width, left by an empty mesh.
    if (currentWidth < 0) return;
    if (fitWidth) gameObject()->UseRectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, currentWidth);
    currentWidth = -1;
}

void UITextBestFit::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "charecterLimit", charecterLimit);
    ReadField(fields, "fitWidth", fitWidth);
}

void UITextBestFit::WriteFields(nlohmann::json& fields) const {
    fields["charecterLimit"] = charecterLimit;
    fields["fitWidth"] = fitWidth;
}

}  // namespace quarnel
