/*
 * Collects the active root canvases, then sizes and lays out each in turn.
 */
#include "platform/ui/CanvasUpdate.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Screen.h"

#include <vector>

namespace quarnel::platform {

void CanvasUpdate::Run(Scene& scene) {
    // Gathered first so that no layout work runs inside the scene walk.
    std::vector<Canvas*> roots;
    scene.ForEachObject([&](GameObject& object) {
        auto* canvas = object.GetComponent<Canvas>();
        if (canvas && canvas->enabled() && object.activeInHierarchy() && canvas->isRootCanvas()) roots.push_back(canvas);
    });
    for (Canvas* canvas : roots) {
        // The screen size must be applied before the rebuild, since the layout below works within
        // the root's rectangle.
        canvas->ApplyScreen(Screen::width(), Screen::height());
        LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->gameObject()->UseRectTransform());
    }
}

}  // namespace quarnel::platform
