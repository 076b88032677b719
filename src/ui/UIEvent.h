/*
 * Turns the event system's handler calls into trigger types for listeners. Both bridges share one
 * route: each event handler passes its trigger type and the address of its record to the inherited
 * Receive, which copies the record, calls the listeners of that type and may hand the event on to
 * another object under the pointer. Neither bridge adds state of its own. The interfaces a class
 * inherits decide which events its object takes, so adding one changes how events travel through a
 * panel.
 */
#pragma once

#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"
#include "ui/UILuaEvent.h"

namespace quarnel {

// Event bridge for taps, presses, hovering, selection and submission. It takes
// no drag events, so drags inside a scrolling list still reach the list.
class UIEvent final : public platform::ComponentOf<UIEvent, UILuaEvent>,
                      public platform::IPointerEnterHandler,
                      public platform::IPointerExitHandler,
                      public platform::IPointerDownHandler,
                      public platform::IPointerUpHandler,
                      public platform::IPointerClickHandler,
                      public platform::IDropHandler,
                      public platform::IScrollHandler,
                      public platform::IUpdateSelectedHandler,
                      public platform::ISelectHandler,
                      public platform::IDeselectHandler,
                      public platform::IMoveHandler,
                      public platform::IInitializePotentialDragHandler,
                      public platform::ISubmitHandler,
                      public platform::ICancelHandler {
public:
    static constexpr std::string_view kTypeName = "UIEvent";

    // The record is only lent for the call; listeners read the copy that Receive makes, not this
    // one.
    void OnPointerEnter(platform::PointerEventData& data) override { Receive(TriggerType::PointerEnter, &data); }
    void OnPointerExit(platform::PointerEventData& data) override { Receive(TriggerType::PointerExit, &data); }
    // Down and Up work as a pair: with clickScale set, Down starts the tween to the pressed scale
    // and Up the one back to the scale taken at Start.
    void OnPointerDown(platform::PointerEventData& data) override { Receive(TriggerType::PointerDown, &data); }
    void OnPointerUp(platform::PointerEventData& data) override { Receive(TriggerType::PointerUp, &data); }
    void OnPointerClick(platform::PointerEventData& data) override { Receive(TriggerType::PointerClick, &data); }
    void OnDrop(platform::PointerEventData& data) override { Receive(TriggerType::Drop, &data); }
    void OnScroll(platform::PointerEventData& data) override { Receive(TriggerType::Scroll, &data); }
    void OnUpdateSelected(platform::BaseEventData& data) override { Receive(TriggerType::UpdateSelected, &data); }
    void OnSelect(platform::BaseEventData& data) override { Receive(TriggerType::Select, &data); }
    void OnDeselect(platform::BaseEventData& data) override { Receive(TriggerType::Deselect, &data); }
    // A move ends at this bridge's listeners even when its type is set to pass, because handing on
    // needs a pointer record and this is an axis one.
    void OnMove(platform::AxisEventData& data) override { Receive(TriggerType::Move, &data); }
    void OnInitializePotentialDrag(platform::PointerEventData& data) override {
        Receive(TriggerType::InitializePotentialDrag, &data);
    }
    void OnSubmit(platform::BaseEventData& data) override { Receive(TriggerType::Submit, &data); }
    void OnCancel(platform::BaseEventData& data) override { Receive(TriggerType::Cancel, &data); }
    // Bound to a text input's end of edit: a Submit without a record.
    void OnEndEdit() { Receive(TriggerType::Submit, nullptr); }
};

// Event bridge for a widget that follows the finger: only drag events.
class UIEventDrag final : public platform::ComponentOf<UIEventDrag, UILuaEvent>,
                          public platform::IBeginDragHandler,
                          public platform::IDragHandler,
                          public platform::IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "UIEventDrag";

    // The sound and scale steps in Receive test for click, down and up, so the three drag types go
    // straight to the copy and the listeners.
    void OnBeginDrag(platform::PointerEventData& data) override { Receive(TriggerType::BeginDrag, &data); }
    void OnDrag(platform::PointerEventData& data) override { Receive(TriggerType::Drag, &data); }
    void OnEndDrag(platform::PointerEventData& data) override { Receive(TriggerType::EndDrag, &data); }
};

}  // namespace quarnel
