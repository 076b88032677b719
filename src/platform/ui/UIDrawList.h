#pragma once

#include "platform/core/Math.h"

#include <optional>
#include <vector>

namespace quarnel::platform {

class Graphic;
class Scene;

// One graphic as it is drawn: its local-to-screen map, the tint to multiply
// its vertex colours by (renderer colour, alpha times the canvas groups'
// alpha), and the clip rectangle on screen of the masks above it.
struct DrawItem {
    Graphic* graphic = nullptr;
    Affine2D localToWorld;
    Color tint{1, 1, 1, 1};
    std::optional<Rect> clip;
};

// The graphics of every active canvas, back to front: canvases by sorting
// order (scene order among equals; a nested canvas without overrideSorting is
// part of its parent), and within a canvas in scene order. Pointer hits walk
// the same list from the front.
class UIDrawList {
public:
    static std::vector<DrawItem> Collect(const Scene& scene);
};

}  // namespace quarnel::platform
