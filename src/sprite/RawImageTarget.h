#pragma once

#include "platform/core/Math.h"

namespace quarnel::sprite {

// What showing an atlas frame needs of a raw-image widget. The UI layer's
// raw image implements it; tests record the calls.
class RawImageTarget {
public:
    virtual ~RawImageTarget() = default;
    // Texture-coordinate rectangle (0..1, y from the bottom).
    virtual void SetUvRect(platform::Rect uvRect) = 0;
    // Sizes the widget to the shown part of its texture.
    virtual void SetNativeSize() = 0;
    virtual void SetAnchoredPosition(platform::Vector2 position) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace quarnel::sprite
