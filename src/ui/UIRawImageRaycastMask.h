#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/RawImage.h"

namespace quarnel {

// Pixel-precise hits for the raw image on its object: a point over a pure
// black or pure green texel (red and blue 0, green 0 or 1; alpha ignored)
// does not hit. A texture that cannot be read logs why and removes the
// filter, so later hits fall back to the plain rectangle test.
class UIRawImageRaycastMask final : public platform::ComponentOf<UIRawImageRaycastMask>,
                                    public platform::ICanvasRaycastFilter {
public:
    static constexpr std::string_view kTypeName = "UIRawImageRaycastMask";
    static constexpr const char* kNotReadableText =
        "Mask texture not readable, set your sprite to Texture Type 'Advanced' and check 'Read/Write Enabled'";

    void Start() override;
    bool IsRaycastLocationValid(platform::Vector2 screenPoint) const override;

    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    bool Hits(const platform::RawImage& image, platform::Vector2 screenPoint) const;
    void RemoveSelf() const;

    platform::Ref<platform::RawImage> rawImage_;
    platform::Ref<platform::RectTransform> rect_;
};

}  // namespace quarnel
