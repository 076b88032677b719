/*
 * Draws one textured quad and keeps its settings in step with the graphic's dirty flags: a new
 * texture marks everything dirty, a new uv rectangle just the vertices. JSON carries the colour,
 * the raycast flag and the uv rectangle.
 */
#include "platform/ui/RawImage.h"

#include "platform/scene/JsonFields.h"

namespace quarnel::platform {

void RawImage::setTexture(Texture2DPtr texture) {
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::setUvRect(Rect rect) {
    // Setting the same rectangle again costs no mesh rebuild.
    if (rect == uvRect_) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform& rt = rectTransform();
    // Joining the anchors makes sizeDelta the size itself instead of an amount added to a
    // stretched parent area.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = {preferredWidth(), preferredHeight()};
    SetAllDirty();
}

void RawImage::OnPopulateMesh(std::vector<UIVertex>& quads) {
    // AddQuad gets the uv rectangle as two corners, not as corner and size.
    AddQuad(quads, rectTransform().rect(), {uvRect_.x, uvRect_.y, uvRect_.xMax(), uvRect_.yMax()}, ToColor32(color()));
}

void RawImage::ReadFields(const nlohmann::json& fields) {
    Color c = color();
    ReadField(fields, "color", c);
    setColor(c);
    ReadField(fields, "raycastTarget", raycastTarget);
    ReadField(fields, "uvX", uvRect_.x);
    ReadField(fields, "uvY", uvRect_.y);
    ReadField(fields, "uvWidth", uvRect_.width);
    ReadField(fields, "uvHeight", uvRect_.height);
}

void RawImage::WriteFields(nlohmann::json& fields) const {
    fields["color"] = ToJson(color());
    fields["raycastTarget"] = raycastTarget;
    fields["uvX"] = uvRect_.x;
    fields["uvY"] = uvRect_.y;
    fields["uvWidth"] = uvRect_.width;
    fields["uvHeight"] = uvRect_.height;
}

}  // namespace quarnel::platform
