/*
 * Forwards each call directly to a raw image held by reference and not owned, so that image must
 * outlive the adapter; no state is kept here.
 */
#include "sprite/RawImageWidget.h"

#include "platform/scene/Transform.h"
#include "platform/ui/RawImage.h"

namespace quarnel::sprite {

void RawImageWidget::SetUvRect(platform::Rect uvRect) { rawImage_.setUvRect(uvRect); }

void RawImageWidget::SetNativeSize() { rawImage_.SetNativeSize(); }

void RawImageWidget::SetAnchoredPosition(platform::Vector2 position) {
    rawImage_.rectTransform().anchoredPosition = position;
}

void RawImageWidget::SetEnabled(bool enabled) { rawImage_.setEnabled(enabled); }

}  // namespace quarnel::sprite
