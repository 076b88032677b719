#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"

#include <map>
#include <string>
#include <vector>

namespace quarnel::platform {

// Turns pointer, scroll and key input into UI events. Pointer positions are
// screen pixels with y up (canvas space). Pointer id -1 is the mouse, which
// keeps hovering after a release; other ids are fingers, which leave on
// release. The most recently enabled event system is current.
class EventSystem : public ComponentOf<EventSystem> {
public:
    static constexpr std::string_view kTypeName = "EventSystem";
    static constexpr int kMousePointerId = -1;
    static constexpr double kDoubleClickSeconds = 0.3;

    static EventSystem* current();

    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends Deselect to the old selection and Select to the new one. A call
    // made while a selection change is running is ignored.
    void SetSelectedGameObject(GameObject* selected);

    // Every graphic under the point that takes hits, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    void PointerDown(int pointerId, Vector2 position, InputButton button = InputButton::Left);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void Scroll(Vector2 position, Vector2 delta);
    void Submit();
    void Cancel();
    void Move(MoveDirection direction);
    // Text typed by the user and editing keys, for the selected object.
    void TextInput(const std::string& utf8);
    // True when the selected object used the key.
    bool KeyDown(KeyCode key);
    // The record of a pointer being tracked, or null.
    PointerEventData* pointer(int pointerId);

    void OnEnable() override;
    void OnDisable() override;
    // Sends UpdateSelected to the selection.
    void Update() override;

private:
    PointerEventData& Track(int pointerId);
    void Raycast(PointerEventData& data, Vector2 position);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ProcessDrag(PointerEventData& data);
    void DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data);
    static double Now();

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace quarnel::platform
