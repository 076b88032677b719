/*
 * Checks a texture rectangle once, on construction, and converts it to texture coordinates. The
 * checks also guarantee a texture of nonzero size, which outerUV relies on when it divides.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Error.h"

namespace quarnel::platform {

Sprite::Sprite(std::string name, Texture2DPtr texture, Rect rect, Vector4 border, float pixelsPerUnit)
    : Object(std::move(name)), texture_(std::move(texture)), rect_(rect), border_(border), pixelsPerUnit_(pixelsPerUnit) {
    // Uses this->name() because the parameter has already been moved from.
    if (!texture_) throw ArgumentError("sprite " + this->name() + " needs a texture");
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture_->width() ||
        rect.yMax() > texture_->height()) {
        throw ArgumentError("sprite " + this->name() + " rectangle lies outside its texture");
    }
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, Texture2DPtr texture) {
    // Checked here too, since the size is read before the constructor runs.
    if (!texture) throw ArgumentError("sprite " + name + " needs a texture");
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<Sprite>(std::move(name), std::move(texture), whole);
}

Vector4 Sprite::outerUV() const {
    auto w = static_cast<float>(texture_->width());
    auto h = static_cast<float>(texture_->height());
    // In a texture 256 wide, a rectangle at x 64 with width 128 runs from 0.25 to 0.75.
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace quarnel::platform
