#pragma once

#include "sprite/RawImageTarget.h"

namespace quarnel::platform {
class RawImage;
}

namespace quarnel::sprite {

// Shows atlas frames on an engine raw image: the texture rectangle and size
// on the widget, the position on its rectangle transform.
class RawImageWidget final : public RawImageTarget {
public:
    explicit RawImageWidget(platform::RawImage& rawImage) : rawImage_(rawImage) {}

    void SetUvRect(platform::Rect uvRect) override;
    void SetNativeSize() override;
    void SetAnchoredPosition(platform::Vector2 position) override;
    void SetEnabled(bool enabled) override;

private:
    platform::RawImage& rawImage_;
};

}  // namespace quarnel::sprite
