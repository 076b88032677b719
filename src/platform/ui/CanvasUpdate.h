#pragma once

namespace quarnel::platform {

class Scene;

// The per-frame UI pass before drawing and pointer hits: every active root
// canvas takes the screen size, then its layout is rebuilt.
class CanvasUpdate {
public:
    static void Run(Scene& scene);
};

}  // namespace quarnel::platform
