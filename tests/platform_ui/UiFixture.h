/*
 * Lets widget tests build a scene, feed it pointer input and step time by hand. The constructor
 * runs one canvas update, because boxes placed afterwards read their parent's world corners. A
 * test then adds boxes, calls Layout to apply their rectangles, sends input through the event
 * system, and calls Frame to move the clock and the engine on by the same amount.
 */
#pragma once

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarnel::platform::testing {

// An engine with a manual clock, a pixel canvas of 800 x 600 and an event
// system; helpers place rectangles by their bottom-left corner in pixels.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() : clock(std::make_shared<ManualClock>()), engine(clock) {
        Screen::SetSize(800, 600);
        canvasObject = &scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        eventSystem = scene().CreateObject("EventSystem").AddComponent<EventSystem>();
        CanvasUpdate::Run(scene());
    }

    Scene& scene() { return engine.scene(); }

    GameObject& Box(const char* name, Rect r, GameObject* parent = nullptr) {
        GameObject* p = parent ? parent : canvasObject;
        GameObject& o = scene().CreateObject(name, p);
        RectTransform& rt = o.UseRectTransform();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        // Nested boxes also take canvas pixels: x 110 inside a parent whose corner is at x 100
        // becomes an offset of 10. The cast throws if the parent has no RectTransform.
        Vector2 origin = dynamic_cast<RectTransform&>(p->transform()).GetWorldCorners()[0];
        rt.anchoredPosition = Vector2{r.x, r.y} - origin;
        rt.sizeDelta = {r.width, r.height};
        return o;
    }
    Image& ImageBox(const char* name, Rect r, GameObject* parent = nullptr) {
        return *Box(name, r, parent).AddComponent<Image>();
    }
    void Layout() { CanvasUpdate::Run(scene()); }
    void Frame(float dt = 1.0f / 60) {
        clock->Advance(dt);
        engine.Step(dt);
    }

    // Declared before `engine`, whose constructor receives it.
    std::shared_ptr<ManualClock> clock;
    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* eventSystem = nullptr;
};

}  // namespace quarnel::platform::testing
