#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"

#include <memory>
#include <string>

namespace quarnel::platform {

// A rectangle of a texture shown by an Image. `rect` is in texture pixels
// (y up from the bottom row); `border` holds the nine-slice insets in pixels
// (x left, y bottom, z right, w top).
class Sprite : public Object {
public:
    // Throws ArgumentError when the texture is null or the rectangle leaves it.
    Sprite(std::string name, Texture2DPtr texture, Rect rect, Vector4 border = {}, float pixelsPerUnit = 100);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::string name, Texture2DPtr texture);

    const Texture2DPtr& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Texture coordinates of the rectangle: x, y = bottom-left; z, w = top-right.
    Vector4 outerUV() const;

private:
    Texture2DPtr texture_;
    Rect rect_;
    Vector4 border_;
    float pixelsPerUnit_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace quarnel::platform
