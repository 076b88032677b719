#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Signal.h"

#include <functional>
#include <string_view>

namespace quarnel::platform {
class CanvasGroup;
class LayoutElement;
class ScrollRect;
}  // namespace quarnel::platform

namespace quarnel {

// Snaps a scroll view whose content is a row of fixed-size cells (each with
// a layout element) to one cell at a time: a fast or long enough drag moves
// to the neighbour, a move eases over a fixed wall-clock time with input
// blocked, and with wrapAround the cells rotate so stepping never ends.
class UIScrollSnap final : public platform::ComponentOf<UIScrollSnap>,
                           public platform::IDragHandler,
                           public platform::IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "UIScrollSnap";
    // Told (CurrentIndex, kind) when a move settles.
    using LerpCallback = std::function<void(int currentIndex, int kind)>;

    int startingIndex = 0;
    bool wrapAround = false;
    float lerpTimeMilliSeconds = 200;
    // Drag distance, in percent of a cell, that moves to the neighbour.
    float triggerPercent = 5;
    // Drag speed, in units per millisecond, that moves to the neighbour.
    float triggerAcceleration = 1;
    platform::Signal<> onLerpComplete;
    // The target cell, whenever one is chosen.
    platform::Signal<int> onRelease;

    // The cell shown, counted around the cells; unbounded while wrapping.
    int CurrentIndex() const;
    int LayoutElementCount() const;
    int cellIndex() const { return cellIndex_; }
    bool isLerping() const { return isLerping_; }

    void SnapToNext() { SnapToIndex(cellIndex_ + 1); }
    void SnapToPrev() { SnapToIndex(cellIndex_ - 1); }
    void SnapToIndex(int newCellIndex);
    // Jumps without easing.
    void MoveToIndex(int newCellIndex);

    void PushLayoutElement(platform::LayoutElement* element);
    void PopLayoutElement();
    void UnshiftLayoutElement(platform::LayoutElement* element);
    void ShiftLayoutElement();

    void SetOnLerpComplete(LerpCallback callback, int kind);
    // True lets the user scroll and snap; false freezes both.
    void LockedScroll(bool islocked);
    // Switches the scroll view's own dragging; swipes fast enough still step.
    void ScrollRectEnable(bool isenable);

    void OnDrag(platform::PointerEventData& data) override;
    void OnEndDrag(platform::PointerEventData& data) override;

    // Finds the scroll view, its content and the content's grid; throws
    // StateError when one is missing. Places the content at the start cell.
    void Awake() override;
    // The easing step.
    void LateUpdate() override;
    void RemapReferences(const platform::ReferenceMap& map) override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    bool Ready() const;
    int MaxCellIndex() const;
    int MaxCellIndex(int cellCount) const;
    void SetTarget(int newCellIndex);
    void StartEasing();
    void Settle();
    void WrapAround();
    void ResizeContent(int cellCount);
    void MoveContentBy(float dx);
    platform::LayoutElement* FirstCell() const;
    platform::LayoutElement* LastCell() const;

    int actualIndex_ = 0;
    int cellIndex_ = 0;
    int luaCallBackKind_ = 0;
    platform::Ref<platform::ScrollRect> scroll_;
    platform::Ref<platform::CanvasGroup> canvasGroup_;
    platform::Ref<platform::RectTransform> content_;
    platform::Vector2 cellSize_;
    bool indexChangeTriggered_ = false;
    bool isLerping_ = false;
    bool wrapPending_ = false;
    double lerpStartedAt_ = 0;
    platform::Vector2 releasedPosition_;
    platform::Vector2 targetPosition_;
    LerpCallback luaCallBack_;
};

}  // namespace quarnel
