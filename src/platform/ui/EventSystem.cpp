/*
 * Drives UI handlers from raw input. A pointer call looks up that pointer's record, hit-tests the
 * new position into it, then sends enter, exit, press, drag, click or drop events based on what
 * the record remembers. The record carries state from PointerDown through PointerMove to
 * PointerUp, so a click or drag needs them in that order; the mouse's record outlives the release,
 * a finger's is erased. Submit, Cancel, Move, text and keys go to the one selected object instead,
 * which SetSelectedGameObject changes and a press elsewhere clears.
 */
#include "platform/ui/EventSystem.h"

#include "platform/engine/Engine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIDrawList.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are set up.
Ref<EventSystem>& CurrentSlot() {
    static Ref<EventSystem> current;
    return current;
}

// Tries a and then its ancestors against b's whole chain, so the nearest shared ancestor wins. An
// object counts as its own ancestor: for a panel and its child the answer is the panel. Null when
// either is null or the trees are separate.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent()) {
        for (GameObject* y = b; y; y = y->parent()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() { return CurrentSlot().get(); }

void EventSystem::OnEnable() { CurrentSlot() = this; }

void EventSystem::OnDisable() {
    // An older system disabled after a newer one took over must not clear the newer one. When the
    // current one goes, no earlier one is put back.
    if (CurrentSlot().get() == this) CurrentSlot() = nullptr;
}

double EventSystem::Now() {
    Engine* engine = Engine::Current();
    // Without an engine the time stays 0, so repeated mouse clicks on one object all fall inside
    // the double-click window.
    return engine ? engine->unscaledTime() : 0;
}

void EventSystem::Update() {
    if (GameObject* selected = selected_.get()) {
        BaseEventData data;
        data.selectedObject = selected;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    // The flag stops a handler that selects something during OnDeselect or OnSelect from nesting a
    // second change inside this one.
    if (selecting_ || selected == selected_.get()) return;
    selecting_ = true;
    BaseEventData data;
    if (GameObject* old = selected_.get()) {
        data.selectedObject = old;
        ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
    }
    // Changed between the two events: OnDeselect handlers still see the old selection, OnSelect
    // handlers already see the new one.
    selected_ = selected;
    if (selected) {
        data.selectedObject = selected;
        ExecuteEvents::Execute<ISelectHandler>(selected, data, &ISelectHandler::OnSelect);
    }
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> results;
    if (!gameObject()) return results;
    std::vector<DrawItem> items = UIDrawList::Collect(*gameObject()->scene());
    // The list is in drawing order, so walking it backwards meets the front graphic first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* graphic = it->graphic;
        if (!graphic->raycastTarget) continue;
        // The clip area is compared in screen space, while the graphic's own rectangle below needs
        // the point moved into its local space.
        if (it->clip && !it->clip->Contains(screenPoint)) continue;
        Vector2 local = it->localToWorld.Inverse().Apply(screenPoint);
        if (!graphic->rectTransform().rect().Contains(local)) continue;
        if (!graphic->Raycast(screenPoint)) continue;
        // The size is read before the push, so the first hit gets index 0 and the next 1.
        results.push_back({graphic->gameObject(), graphic, screenPoint, static_cast<int>(results.size())});
    }
    return results;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results = RaycastAll(eventData.position);
}

PointerEventData* EventSystem::pointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Creates the record on first sight of an id. Map nodes do not move, so the reference survives
// other pointers being added; it ends when PointerUp erases a finger.
PointerEventData& EventSystem::Track(int pointerId) {
    auto [it, added] = pointers_.try_emplace(pointerId);
    if (added) it->second.pointerId = pointerId;
    return it->second;
}

void EventSystem::Raycast(PointerEventData& data, Vector2 position) {
    // Must come before the position is overwritten: going from (100, 50) to (104, 50) gives a
    // delta of (4, 0).
    data.delta = position - data.position;
    data.position = position;
    data.used = false;
    std::vector<RaycastResult> hits = RaycastAll(position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Moves the hover from the recorded object to newEnter, telling only objects whose state changes.
// Going from one button to another in the same panel exits the first and enters the second; the
// panel is their common root and hears nothing. A null newEnter leaves everything.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // Leave child first: up from the entered object, then any other.
        std::vector<Ref<GameObject>> leaving;
        auto hovered = [&](GameObject* t) {
            return std::any_of(data.hovered.begin(), data.hovered.end(), [t](const Ref<GameObject>& h) { return h.get() == t; });
        };
        for (GameObject* t = data.pointerEnter.get(); t; t = t->parent()) {
            if (hovered(t)) leaving.emplace_back(t);
        }
        for (const Ref<GameObject>& h : data.hovered) {
            if (h && std::find(leaving.begin(), leaving.end(), h.get()) == leaving.end()) leaving.push_back(h);
        }
        // The list is complete before any handler runs, so a handler that alters the record's
        // hovered list cannot disturb this loop.
        for (const Ref<GameObject>& t : leaving) {
            ExecuteEvents::Execute<IPointerExitHandler>(t.get(), data, &IPointerExitHandler::OnPointerExit);
        }
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;
    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnter);
    // Both paths are collected before the first event, so handlers that reparent objects do not
    // change who is told.
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* t = data.pointerEnter.get(); t && t != commonRoot; t = t->parent()) exits.emplace_back(t);
    for (GameObject* t = newEnter; t && t != commonRoot; t = t->parent()) enters.emplace_back(t);
    for (const Ref<GameObject>& t : exits) {
        ExecuteEvents::Execute<IPointerExitHandler>(t.get(), data, &IPointerExitHandler::OnPointerExit);
        std::erase_if(data.hovered, [&t](const Ref<GameObject>& h) { return !h || h == t; });
    }
    // Set after the exits and before the enters, so exit handlers see the old object and enter
    // handlers the new one.
    data.pointerEnter = newEnter;
    for (const Ref<GameObject>& t : enters) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t.get(), data, &IPointerEnterHandler::OnPointerEnter);
        if (t) data.hovered.push_back(t);
    }
}

// Clears the selection unless the press landed on the selected object or on a child whose nearest
// select handler is that object. Empty space counts as elsewhere. Nothing new is selected here.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data) {
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (selectable != selected_.get()) {
        data.selectedObject = nullptr;
        SetSelectedGameObject(nullptr);
    }
}

void EventSystem::PointerDown(int pointerId, Vector2 position, InputButton button) {
    PointerEventData& data = Track(pointerId);
    data.button = button;
    Raycast(data, position);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    HandlePointerExitAndEnter(data, over);

    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Runs before the press is delivered, so an object that selects itself in OnPointerDown keeps
    // that selection.
    DeselectIfSelectionChanged(over, data);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    // An object that handles only clicks still has to be remembered as pressed, or PointerUp would
    // find nothing to click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    double now = Now();
    // Measured from press to press: mouse presses at 1.0, 1.2 and 1.6 seconds on one object count
    // 1, 2, 1, since the last gap of 0.4 exceeds the limit. A finger starts at 1 each time because
    // its lastPress went with its record.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < kDoubleClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up separately from the press target, so a draggable parent can take the drag while a
    // button inside it takes the press.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.get()) {
        // The threshold was switched back on above, so a handler that wants dragging to start at
        // once can clear it here for this press.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data,
                                                                &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        Vector2 moved = data.position - data.pressPosition;
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 100
        // >= 100 and starts the drag.
        if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // Once another object is dragged, the pressed one is released and loses its click. If one
    // object takes both, the click stays possible. On later moves the press is null, which Execute
    // ignores.
    if (data.pointerPress.get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    PointerEventData& data = Track(pointerId);
    Raycast(data, position);
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
    ProcessDrag(data);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    PointerEventData& data = Track(pointerId);
    Raycast(data, position);
    // Movement between the last move and the release still counts, so it can start a drag and
    // cancel the click below.
    ProcessDrag(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();

    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs press and release to resolve to the same object. If a child took the press but
    // the click handler is its parent, the two differ and no click is sent.
    if (data.pointerPress.get() && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.get(), data, &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag.get() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    // Kept for the double-click test in PointerDown. It is null if a drag took the press away, so
    // the count starts over.
    data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (data.pointerDrag.get() && data.dragging) {
        // The drop target is told first, while the dragged object still counts as being dragged.
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
    }
    data.dragging = false;
    data.pointerDrag = nullptr;

    if (pointerId != kMousePointerId) {
        // A lifted finger hovers over nothing, so its exits are sent before the record goes. The
        // data reference is dead after the erase.
        HandlePointerExitAndEnter(data, nullptr);
        pointers_.erase(pointerId);
    } else if (over != data.pointerEnter.get()) {
        HandlePointerExitAndEnter(data, over);
    }
}

void EventSystem::Scroll(Vector2 position, Vector2 delta) {
    PointerEventData& data = Track(kMousePointerId);
    Raycast(data, position);
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
    // Set only while the handlers run, so later events do not carry an old wheel movement.
    data.scrollDelta = delta;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get(), data,
                                                    &IScrollHandler::OnScroll);
    data.scrollDelta = {};
}

// Only the selected object itself is asked, not its parents; without a selection nothing happens.
void EventSystem::Submit() {
    BaseEventData data;
    data.selectedObject = selected_;
    ExecuteEvents::Execute<ISubmitHandler>(selected_.get(), data, &ISubmitHandler::OnSubmit);
}

void EventSystem::Cancel() {
    BaseEventData data;
    data.selectedObject = selected_;
    ExecuteEvents::Execute<ICancelHandler>(selected_.get(), data, &ICancelHandler::OnCancel);
}

void EventSystem::TextInput(const std::string& utf8) {
    GameObject* selected = selected_.get();
    if (!selected) return;
    for (const Ref<Component>& ref : ExecuteEvents::HandlersOf<ITextInputHandler>(*selected)) {
        // The cast gives null for a reference that an earlier handler emptied, so that entry is
        // skipped.
        if (auto* handler = dynamic_cast<ITextInputHandler*>(ref.get())) {
            CallSafely(*ref.get(), "UI event", [&] { handler->OnTextInput(utf8); });
        }
    }
}

bool EventSystem::KeyDown(KeyCode key) {
    GameObject* selected = selected_.get();
    if (!selected) return false;
    bool used = false;
    for (const Ref<Component>& ref : ExecuteEvents::HandlersOf<ITextInputHandler>(*selected)) {
        if (auto* handler = dynamic_cast<ITextInputHandler*>(ref.get())) {
            // The handler is called before the old result is tested; the other way round, the
            // first one to use the key would keep the rest from seeing it.
            CallSafely(*ref.get(), "UI event", [&] { used = handler->OnKeyDown(key) || used; });
        }
    }
    return used;
}

void EventSystem::Move(MoveDirection direction) {
    AxisEventData data;
    data.selectedObject = selected_;
    data.moveDir = direction;
    // Indexed by MoveDirection, so the order must match that enum: Left, Up, Right, Down, None. Up
    // is (0, 1) because y points up.
    static const Vector2 vectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
    data.moveVector = vectors[static_cast<int>(direction)];
    ExecuteEvents::Execute<IMoveHandler>(selected_.get(), data, &IMoveHandler::OnMove);
}

}  // namespace quarnel::platform
