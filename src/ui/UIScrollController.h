/*
 * Passes the begin and end of a drag on to two optional callbacks, handing over the event's own
 * data object by reference, so changes the owner makes to it reach the caller.
 */
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"

#include <functional>
#include <string_view>

namespace quarnel {

// Tells its owner when a drag begins or ends on its object.
class UIScrollController final : public platform::ComponentOf<UIScrollController>,
                                 public platform::IBeginDragHandler,
                                 public platform::IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "UIScrollController";
    using DragEvent = std::function<void(platform::PointerEventData& data)>;

    DragEvent BeginDragEvent;
    DragEvent EndDragEvent;

    void OnBeginDrag(platform::PointerEventData& data) override {
        // An unset callback is skipped, since calling an empty std::function throws.
        if (BeginDragEvent) BeginDragEvent(data);
    }
    void OnEndDrag(platform::PointerEventData& data) override {
        if (EndDragEvent) EndDragEvent(data);
    }
};

}  // namespace quarnel
