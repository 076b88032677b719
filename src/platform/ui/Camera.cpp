/*
 * Works out the camera's size and conversions from the current Screen size on each call, so
 * nothing needs refreshing after a resize.
 */
#include "platform/ui/Camera.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Screen.h"

namespace quarnel::platform {

Camera* Camera::Main(const Scene& scene) {
    Camera* found = nullptr;
    // The visitor returns nothing and so cannot end the walk; after the first match the remaining
    // visits just return. The result stays null when no camera qualifies.
    scene.ForEachObject([&](GameObject& object) {
        if (found || !object.activeInHierarchy()) return;
        if (Camera* camera = object.GetComponent<Camera>(); camera && camera->enabled()) found = camera;
    });
    return found;
}

float Camera::orthographicSize() const { return static_cast<float>(Screen::height()) / 2; }

int Camera::pixelWidth() const { return Screen::width(); }

int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 0;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const float width = static_cast<float>(pixelWidth());
    const float height = static_cast<float>(pixelHeight());
    // An axis without pixels gives 0 instead of dividing by zero. On an 800 x 600 screen (400,
    // 150) becomes (0.5, 0.25).
    return {width > 0 ? screen.x / width : 0, height > 0 ? screen.y / height : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

}  // namespace quarnel::platform
