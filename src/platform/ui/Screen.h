#pragma once

namespace quarnel::platform {

// Size of the drawing surface in pixels; the presenter sets it, canvases
// scale to it.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace quarnel::platform
