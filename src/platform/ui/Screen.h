#pragma once

namespace quarnel::platform {

// Size of the drawing surface in pixels (the presenter sets it, canvases
// scale to it), whether the display may dim and sleep, and which
// orientations automatic rotation may turn to.
class Screen {
public:
    enum class SleepTimeout { SystemSetting, NeverSleep };
    struct Orientations {
        bool landscapeLeft;
        bool landscapeRight;
        bool portrait;
        bool portraitUpsideDown;
    };

    static SleepTimeout sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }
    static const Orientations& autorotation() { return autorotation_; }
    static void SetAutorotation(const Orientations& allowed) { autorotation_ = allowed; }

    // Pixels per inch of the display: a window's display says; offscreen
    // surfaces keep a desktop display's 96.
    static float dpi() { return dpi_; }
    static void SetDpi(float dpi) { dpi_ = dpi; }

    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96;
    static inline SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    static inline Orientations autorotation_{true, true, true, true};
};

}  // namespace quarnel::platform
