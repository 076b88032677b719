/*
 * Combines a graphic with a layout element, so the texture both fills the quad and sets the size
 * the object asks for. SetNativeSize applies that same preferred size to the rectangle at once.
 */
#pragma once

#include "platform/render/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"

namespace quarnel::platform {

// Shows a texture, or the part of it given by uvRect (texture coordinates,
// 0..1, origin bottom-left), over the rectangle.
class RawImage : public ComponentOf<RawImage, Graphic>, public ILayoutElement {
public:
    static constexpr std::string_view kTypeName = "RawImage";

    const Texture2DPtr& texture() const { return texture_; }
    void setTexture(Texture2DPtr texture);
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect rect);
    void SetNativeSize();

    // Lent to the caller, not handed over; null while no texture is set.
    const Texture2D* mainTexture() const override { return texture_.get(); }
    // Counts the visible part alone: a texture 200 wide with a uv width of 0.25 asks for 50.
    float preferredWidth() const override { return texture_ ? texture_->width() * uvRect_.width : 0; }
    float preferredHeight() const override { return texture_ ? texture_->height() * uvRect_.height : 0; }

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;

private:
    Texture2DPtr texture_;
    // The default covers the whole texture.
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace quarnel::platform
