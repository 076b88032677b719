/*
 * Brings a horizontal row of equally wide cells to rest on a whole cell. OnDrag notes a fast
 * movement, OnEndDrag picks the cell, SnapToIndex and StartEasing set the target, LateUpdate moves
 * the content, and Settle wraps the row and calls the listeners. cellIndex_ is the cell's place
 * among the children and fixes the content's x, while actualIndex_ follows the logical entry and
 * is left alone when wrapping reorders the children. Methods that add or remove cells keep
 * indices, content width and position in step.
 */
#include "ui/UIScrollSnap.h"

#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventData.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

using namespace platform;

void UIScrollSnap::Awake() {
    actualIndex_ = cellIndex_ = startingIndex;
    const std::string owner = "UIScrollSnap \"" + gameObject()->name() + "\": ";
    scroll_ = gameObject()->GetComponent<ScrollRect>();
    if (!scroll_) throw StateError(owner + "no scroll view on its object");
    canvasGroup_ = gameObject()->GetComponent<CanvasGroup>();
    content_ = scroll_->content;
    if (!content_) throw StateError(owner + "the scroll view has no content");
    auto* grid = content_->gameObject()->GetComponent<GridLayoutGroup>();
    if (!grid) throw StateError(owner + "the content has no grid layout");
    cellSize_ = grid->cellSize;
    // Set here as well as in MoveToIndex, so a starting index beyond the present cells still gets
    // its offset.
    content_->anchoredPosition.x = -cellSize_.x * static_cast<float>(cellIndex_);
    const int cells = LayoutElementCount();
    ResizeContent(cells);
    if (startingIndex < cells) MoveToIndex(startingIndex);
}

bool UIScrollSnap::Ready() const { return scroll_ && content_; }

// Children without a LayoutElement are not cells, so they count neither towards the content width
// nor the index limits.
int UIScrollSnap::LayoutElementCount() const {
    if (!content_) return 0;
    const auto& children = content_->gameObject()->children();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [](const auto& child) { return child->template GetComponent<LayoutElement>(); }));
}

int UIScrollSnap::CurrentIndex() const {
    const int cells = LayoutElementCount();
    if (cells == 0) return actualIndex_;
    // Wrapping can take actualIndex_ below 0 or past the end: with 5 cells, -1 becomes 4 and 6
    // becomes 1.
    return ((actualIndex_ % cells) + cells) % cells;
}

int UIScrollSnap::MaxCellIndex() const { return MaxCellIndex(LayoutElementCount()); }

// The last cell that can stand at the view's left edge.
int UIScrollSnap::MaxCellIndex(int cellCount) const {
    // A view of 350 with cells of 100 shows 3 whole cells, so with 6 cells the limit is 3. With
    // fewer cells than fit the limit is negative and no index passes the range checks.
    float visible = std::floor(gameObject()->UseRectTransform().size().x / cellSize_.x);
    return cellCount - (std::isfinite(visible) ? static_cast<int>(visible) : 0);
}

void UIScrollSnap::SetTarget(int newCellIndex) {
    // Uses the old cellIndex_, so it has to come before the assignment below.
    actualIndex_ += newCellIndex - cellIndex_;
    cellIndex_ = newCellIndex;
}

void UIScrollSnap::MoveToIndex(int newCellIndex) {
    if (!Ready()) return;
    // An index out of range leaves the target as it is, yet the rest still runs: listeners get the
    // current index and the content jumps to it.
    if (newCellIndex >= 0 && newCellIndex <= MaxCellIndex()) SetTarget(newCellIndex);
    onRelease.Invoke(cellIndex_);
    // A jump ends a move under way, which would otherwise pull back to its old target.
    isLerping_ = false;
    wrapPending_ = false;
    // Settle won't run for the interrupted move, so the input that StartEasing blocked is restored
    // here.
    if (CanvasGroup* group = canvasGroup_.get()) group->blocksRaycasts = true;
    content_->anchoredPosition.x = -cellSize_.x * static_cast<float>(cellIndex_);
}

void UIScrollSnap::SnapToIndex(int newCellIndex) {
    if (!Ready()) return;
    const int maxIndex = MaxCellIndex();
    // Wrapping needs more cells than fit in the view. The index isn't range-checked in this case;
    // WrapAround corrects it once the move settles.
    if (maxIndex > 0 && wrapAround) {
        SetTarget(newCellIndex);
        wrapPending_ = true;
    } else if (newCellIndex >= 0 && newCellIndex <= maxIndex) {
        SetTarget(newCellIndex);
    }
    // Runs for a refused index too, in which case the content eases back to the cell it had.
    onRelease.Invoke(cellIndex_);
    StartEasing();
}

// The move takes over from the scroll view's own glide, and input waits for it.
void UIScrollSnap::StartEasing() {
    releasedPosition_ = content_->anchoredPosition;
    targetPosition_ = {-cellSize_.x * static_cast<float>(cellIndex_), releasedPosition_.y};
    // Real time, so the move runs on while game time is slowed or paused.
    lerpStartedAt_ = Time::realtimeSinceStartup();
    scroll_->StopMovement();
    if (CanvasGroup* group = canvasGroup_.get()) group->blocksRaycasts = false;
    isLerping_ = true;
}

void UIScrollSnap::LateUpdate() {
    if (!isLerping_ || !Ready()) return;
    double elapsed = (Time::realtimeSinceStartup() - lerpStartedAt_) * 1000;
    // Linear in time: from 0 to -100 in 200 ms, x is -25 after 50 ms. A duration of 0 or less
    // arrives on the first LateUpdate.
    float t = lerpTimeMilliSeconds > 0 ? std::clamp(static_cast<float>(elapsed / lerpTimeMilliSeconds), 0.0f, 1.0f) : 1;
    float x = releasedPosition_.x + t * (targetPosition_.x - releasedPosition_.x);
    content_->anchoredPosition.x = x;
    if (std::abs(x - targetPosition_.x) < 0.001f) Settle();
}

// The wrap step runs once per settled move, before the listeners hear of it.
void UIScrollSnap::Settle() {
    // Cleared before the listeners run, so a move that one of them starts is kept.
    isLerping_ = false;
    if (CanvasGroup* group = canvasGroup_.get()) group->blocksRaycasts = true;
    if (wrapPending_) {
        wrapPending_ = false;
        WrapAround();
    }
    onLerpComplete.Invoke();
    if (luaCallBack_) luaCallBack_(CurrentIndex(), luaCallBackKind_);
}

// Moves a cell from one end to the other and the content with it, so that
// the view shows the same cell.
void UIScrollSnap::WrapAround() {
    // With cells A to F, three visible and a limit of 3, settling on 3 shows D, E, F. A goes to
    // the end, the index becomes 2 and x goes from -300 to -200, which still shows D, E, F and
    // leaves room for another step. actualIndex_ stays, as the entry in view is the same.
    if (cellIndex_ <= 0) {
        if (LayoutElement* last = LastCell()) last->gameObject()->SetAsFirstSibling();
        ++cellIndex_;
        MoveContentBy(-cellSize_.x);
    } else if (cellIndex_ >= MaxCellIndex()) {
        if (LayoutElement* first = FirstCell()) first->gameObject()->SetAsLastSibling();
        --cellIndex_;
        MoveContentBy(cellSize_.x);
    }
}

// A move under way shifts with the content.
void UIScrollSnap::MoveContentBy(float dx) {
    content_->anchoredPosition.x += dx;
    releasedPosition_.x += dx;
    targetPosition_.x += dx;
}

void UIScrollSnap::ResizeContent(int cellCount) {
    content_->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cellSize_.x * static_cast<float>(cellCount));
}

LayoutElement* UIScrollSnap::FirstCell() const {
    for (const auto& child : content_->gameObject()->children()) {
        if (auto* cell = child->GetComponent<LayoutElement>()) return cell;
    }
    return nullptr;
}

LayoutElement* UIScrollSnap::LastCell() const {
    const auto& children = content_->gameObject()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* cell = (*it)->GetComponent<LayoutElement>()) return cell;
    }
    return nullptr;
}

void UIScrollSnap::PushLayoutElement(LayoutElement* element) {
    if (!Ready() || !element) return;
    element->gameObject()->SetParent(content_->gameObject());
    element->gameObject()->SetAsLastSibling();
    // Counted after the new cell has joined. Appending shifts no existing cell, so index and
    // position stay.
    ResizeContent(LayoutElementCount());
}

// Cells leave the content at once and are destroyed at the end of the frame.
void UIScrollSnap::PopLayoutElement() {
    LayoutElement* last = Ready() ? LastCell() : nullptr;
    if (!last) return;
    // Has to be read before the removal, which lowers the limit.
    const bool atEnd = cellIndex_ == MaxCellIndex();
    // Detaching first keeps the dying cell out of the count used for the new width.
    last->gameObject()->SetParent(nullptr);
    Engine::Current()->Destroy(*last->gameObject());
    ResizeContent(LayoutElementCount());
    // At index 3 of 6 cells with three visible, removal lowers the limit to 2, so the view slides
    // back by one cell.
    if (atEnd) {
        SetTarget(cellIndex_ - 1);
        StartEasing();
    }
}

void UIScrollSnap::UnshiftLayoutElement(LayoutElement* element) {
    if (!Ready() || !element) return;
    // The new cell pushes the others one place on, so the index goes up and the content moves left
    // by a cell width, which keeps the same cell in view.
    SetTarget(cellIndex_ + 1);
    element->gameObject()->SetParent(content_->gameObject());
    element->gameObject()->SetAsFirstSibling();
    ResizeContent(LayoutElementCount());
    MoveContentBy(-cellSize_.x);
}

void UIScrollSnap::ShiftLayoutElement() {
    LayoutElement* first = Ready() ? FirstCell() : nullptr;
    if (!first) return;
    first->gameObject()->SetParent(nullptr);
    Engine::Current()->Destroy(*first->gameObject());
    ResizeContent(LayoutElementCount());
    // The reverse of UnshiftLayoutElement: at index 2 with cells of 100, x goes from -200 to -100
    // and the view keeps its cell.
    SetTarget(cellIndex_ - 1);
    MoveContentBy(cellSize_.x);
}

void UIScrollSnap::SetOnLerpComplete(LerpCallback callback, int kind) {
    // Replaces the previous callback; an empty one turns the call off. The kind is handed back
    // unchanged with the current index.
    luaCallBack_ = std::move(callback);
    luaCallBackKind_ = kind;
}

void UIScrollSnap::LockedScroll(bool islocked) {
    // True enables the scroll view and this component, false disables both.
    if (ScrollRect* scroll = scroll_.get()) scroll->setEnabled(islocked);
    setEnabled(islocked);
}

void UIScrollSnap::ScrollRectEnable(bool isenable) {
    // Leaves this component's own enabled state alone, unlike LockedScroll.
    if (ScrollRect* scroll = scroll_.get()) scroll->setEnabled(isenable);
}

void UIScrollSnap::OnDrag(PointerEventData& data) {
    // Speed in units per millisecond: 30 units in a 20 ms frame is 1.5. One fast event marks the
    // whole drag until OnEndDrag clears the mark; a frame time of 0 is ignored.
    float speed = std::abs(data.delta.x / (Time::deltaTime() * 1000));
    if (std::isfinite(speed) && speed > triggerAcceleration) indexChangeTriggered_ = true;
}

// A fast drag or one far enough from the target steps the way the finger
// went; otherwise the content eases back.
void UIScrollSnap::OnEndDrag(PointerEventData& data) {
    if (!Ready()) return;
    const bool fast = indexChangeTriggered_;
    indexChangeTriggered_ = false;
    // Distance from the resting place as a percentage of a cell: with cells of 100, index 2 and x
    // = -230 it is 30.
    float away = std::abs((content_->anchoredPosition.x + cellSize_.x * static_cast<float>(cellIndex_)) / cellSize_.x) * 100;
    if (fast || away > triggerPercent) {
        // A finger that ends left of where it pressed pulls the next cell in.
        SnapToIndex(data.position.x < data.pressPosition.x ? cellIndex_ + 1 : cellIndex_ - 1);
    } else {
        StartEasing();
    }
}

void UIScrollSnap::RemapReferences(const ReferenceMap& map) {
    RemapRef(map, scroll_);
    RemapRef(map, canvasGroup_);
    RemapRef(map, content_);
}

void UIScrollSnap::ReadFields(const nlohmann::json& fields) {
    // The settings are stored, not the current cell; Awake starts again from startingIndex.
    ReadField(fields, "startingIndex", startingIndex);
    ReadField(fields, "wrapAround", wrapAround);
    ReadField(fields, "lerpTimeMilliSeconds", lerpTimeMilliSeconds);
    ReadField(fields, "triggerPercent", triggerPercent);
    ReadField(fields, "triggerAcceleration", triggerAcceleration);
}

void UIScrollSnap::WriteFields(nlohmann::json& fields) const {
    fields["startingIndex"] = startingIndex;
    fields["wrapAround"] = wrapAround;
    fields["lerpTimeMilliSeconds"] = lerpTimeMilliSeconds;
    fields["triggerPercent"] = triggerPercent;
    fields["triggerAcceleration"] = triggerAcceleration;
}

}  // namespace quarnel
