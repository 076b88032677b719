#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace quarnel::platform {

class EventSystem;
class Graphic;

// One pointer hit: the object and graphic under the point, topmost first
// (index 0 is the front).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int index = 0;
    bool isValid() const { return gameObject.get() != nullptr; }
};

// Base of every event record; `used` stops a widget from acting twice.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
    Ref<GameObject> selectedObject;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One pointer (mouse or finger) as the event system tracks it.
class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    // Movement since the last event.
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    double clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    // Object the pointer is over (the one that took the enter event).
    Ref<GameObject> pointerEnter;
    // Object that took the press, and the raw object under the press.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    // Object that takes the drag.
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0; }
};

// Move direction for keyboard or pad navigation.
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace quarnel::platform
