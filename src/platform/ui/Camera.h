#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace quarnel::platform {

class Scene;

// The UI camera: canvases are drawn over the screen with one canvas unit
// per pixel after their own scaling, so world space is screen space and the
// camera is orthographic over the whole screen. There is no other camera.
class Camera : public ComponentOf<Camera> {
public:
    static constexpr std::string_view kTypeName = "Camera";

    // The first enabled camera of an active object, in scene order.
    static Camera* Main(const Scene& scene);

    // Half the screen's height: one world unit per pixel.
    float orthographicSize() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Screen pixels (origin bottom left) to world space and back; z is kept.
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return screen; }
    Vector3 WorldToScreenPoint(Vector3 world) const { return world; }
    // The screen as 0..1 on both axes.
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
};

}  // namespace quarnel::platform
