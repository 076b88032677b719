#pragma once

#include "platform/core/Math.h"

namespace quarnel::platform {

// A component on a graphic's object or its ancestors that can refuse a
// pointer hit at a screen point (canvas space, pixels, y up).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

}  // namespace quarnel::platform
