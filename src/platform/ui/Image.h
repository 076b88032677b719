#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/Sprite.h"

namespace quarnel::platform {

// Shows a sprite stretched over the rectangle (Simple) or as nine slices
// whose corners keep their size (Sliced). Without a sprite it is a plain
// coloured rectangle.
class Image : public ComponentOf<Image, Graphic>, public ILayoutElement {
public:
    static constexpr std::string_view kTypeName = "Image";
    enum class Type { Simple = 0, Sliced = 1 };

    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr sprite);
    Type type() const { return type_; }
    void setType(Type type);
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool fill);

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    const Texture2D* mainTexture() const override { return sprite_ ? sprite_->texture().get() : nullptr; }
    float preferredWidth() const override;
    float preferredHeight() const override;

    // The kind is "imageType" (0 Simple, 1 Sliced): "type" names the
    // component's class in scene files.
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;

private:
    void PopulateSliced(std::vector<UIVertex>& quads) const;

    SpritePtr sprite_;
    Type type_ = Type::Simple;
    bool fillCenter_ = true;
};

}  // namespace quarnel::platform
