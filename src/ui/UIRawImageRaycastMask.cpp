/*
 * Maps a screen point through the rectangle and the UV rectangle to a single texel and lets that
 * colour decide the hit. Start fetches the image and the rectangle that this needs, so it has to
 * run before the first query.
 */
#include "ui/UIRawImageRaycastMask.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RefRemap.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

using platform::Vector2;

void UIRawImageRaycastMask::Start() {
    rawImage_ = gameObject()->GetComponent<platform::RawImage>();
    rect_ = &gameObject()->UseRectTransform();
}

void UIRawImageRaycastMask::RemapReferences(const platform::ReferenceMap& map) {
    platform::RemapRef(map, rawImage_);
    platform::RemapRef(map, rect_);
}

bool UIRawImageRaycastMask::IsRaycastLocationValid(Vector2 screenPoint) const {
    // A missing image, texture or rectangle counts as a miss, so the click is not taken by this
    // object.
    const platform::RawImage* image = rawImage_.get();
    if (!image || !image->texture() || !rect_.get()) return false;
    try {
        return Hits(*image, screenPoint);
    } catch (const platform::Error& e) {
        platform::Log::Error(std::string(kNotReadableText) + "\n" + e.what());
        RemoveSelf();
        return false;
    }
}

bool UIRawImageRaycastMask::Hits(const platform::RawImage& image, Vector2 screenPoint) const {
    const platform::RectTransform& rect = *rect_.get();
    const Vector2 local = rect.WorldToLocal(screenPoint);
    const Vector2 size{rect.rect().width, rect.rect().height};
    // Both sizes are divisors below, and an empty rectangle has no point to hit.
    if (size.x <= 0 || size.y <= 0) return false;
    const platform::Texture2D& texture = *image.texture();
    const platform::Rect uv = image.uvRect();
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // The local point is relative to the pivot, so adding pivot times size measures it from the
    // lower left corner. Width 200, pivot 0.5 and local x 50 give 150 / 200 = 0.75, which is
    // column 48 of a 64 texel wide texture under the full UV rectangle.
    const int x = static_cast<int>(std::floor(uv.x * tw + (local.x + rect.pivot.x * size.x) / size.x * (uv.width * tw)));
    const int y = static_cast<int>(std::floor(uv.y * th + (local.y + rect.pivot.y * size.y) / size.y * (uv.height * th)));
    // A point on the far edge gives column 64 of 64, so it is clamped to 63. UVs outside 0 to 1
    // also end at the border texel and do not wrap.
    const platform::Color texel =
        texture.GetPixel(std::clamp(x, 0, texture.width() - 1), std::clamp(y, 0, texture.height() - 1));
    const bool blackOrGreen = texel.r == 0 && texel.b == 0 && (texel.g == 0 || texel.g == 1);
    return !blackOrGreen;
}

// Asked in the middle of a raycast that walks the object's components: off
// at once, removed at the end of the frame.
void UIRawImageRaycastMask::RemoveSelf() const {
    // The query is const, but switching the filter off changes it. Without a current engine it is
    // only disabled.
    auto* self = const_cast<UIRawImageRaycastMask*>(this);
    self->setEnabled(false);
    if (platform::Engine* engine = platform::Engine::Current()) engine->Destroy(*self);
}

}  // namespace quarnel
