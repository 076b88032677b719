/*
 * Runs an event from its arrival at a bridge to the listeners and, if asked, on to the next object
 * under the pointer. Receive gives the sound and scale feedback, stores a copy of the record in
 * eventData and calls Dispatch, which runs host listeners, then script listeners, then HandOn for
 * the types set to pass. HandOn raycasts again and delivers to one further object, whose own
 * bridge may repeat the process. All bridges share one chain of visited objects, which keeps such
 * passing from going round in circles.
 */
#include "ui/UILuaEvent.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace quarnel {
namespace {

using namespace platform;

// Derived types are tested before the base, as copying through the base type would cut off the
// pointer or axis part. HandOn later relies on the copy still being a pointer record.
std::shared_ptr<BaseEventData> CopyOf(BaseEventData* data) {
    if (!data) return nullptr;
    if (auto* pointer = dynamic_cast<PointerEventData*>(data)) return std::make_shared<PointerEventData>(*pointer);
    if (auto* axis = dynamic_cast<AxisEventData*>(data)) return std::make_shared<AxisEventData>(*axis);
    return std::make_shared<BaseEventData>(*data);
}

// Delivers one kind of event to the handlers on `target` itself.
void Deliver(GameObject* target, TriggerType type, PointerEventData& data) {
    switch (type) {
    case TriggerType::PointerEnter: ExecuteEvents::Execute(target, data, &IPointerEnterHandler::OnPointerEnter); break;
    case TriggerType::PointerExit: ExecuteEvents::Execute(target, data, &IPointerExitHandler::OnPointerExit); break;
    case TriggerType::PointerDown: ExecuteEvents::Execute(target, data, &IPointerDownHandler::OnPointerDown); break;
    case TriggerType::PointerUp: ExecuteEvents::Execute(target, data, &IPointerUpHandler::OnPointerUp); break;
    case TriggerType::PointerClick: ExecuteEvents::Execute(target, data, &IPointerClickHandler::OnPointerClick); break;
    case TriggerType::Drag: ExecuteEvents::Execute(target, data, &IDragHandler::OnDrag); break;
    case TriggerType::Drop: ExecuteEvents::Execute(target, data, &IDropHandler::OnDrop); break;
    case TriggerType::Scroll: ExecuteEvents::Execute(target, data, &IScrollHandler::OnScroll); break;
    case TriggerType::InitializePotentialDrag:
        ExecuteEvents::Execute(target, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        break;
    case TriggerType::BeginDrag: ExecuteEvents::Execute(target, data, &IBeginDragHandler::OnBeginDrag); break;
    case TriggerType::EndDrag: ExecuteEvents::Execute(target, data, &IEndDragHandler::OnEndDrag); break;
    // From here the handlers take a base record while `data` is a pointer record, so the template
    // arguments name the base type explicitly.
    case TriggerType::UpdateSelected:
        ExecuteEvents::Execute<IUpdateSelectedHandler, BaseEventData>(target, data, &IUpdateSelectedHandler::OnUpdateSelected);
        break;
    case TriggerType::Select:
        ExecuteEvents::Execute<ISelectHandler, BaseEventData>(target, data, &ISelectHandler::OnSelect);
        break;
    case TriggerType::Deselect:
        ExecuteEvents::Execute<IDeselectHandler, BaseEventData>(target, data, &IDeselectHandler::OnDeselect);
        break;
    case TriggerType::Submit:
        ExecuteEvents::Execute<ISubmitHandler, BaseEventData>(target, data, &ISubmitHandler::OnSubmit);
        break;
    case TriggerType::Cancel:
        ExecuteEvents::Execute<ICancelHandler, BaseEventData>(target, data, &ICancelHandler::OnCancel);
        break;
    case TriggerType::Move: break;  // moves carry axis records, never pointer ones
    }
}

// Objects of the hand-on chain under way (main thread only): the bridges
// that handed the event on and the objects it was handed to. A bridge never
// hands an event into one of them or their children, so a labelled button or
// stacked bridges passing the same kind end after one pass each.
std::vector<const GameObject*>& HandOnChain() {
    static std::vector<const GameObject*> chain;
    return chain;
}

// An object counts as within itself; a null object is within nothing.
bool IsWithin(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent()) {
        if (object == root) return true;
    }
    return false;
}

// Covers the members and their descendants but not their ancestors, so a parent of a bridge can
// still be handed the event.
bool IsInChain(const GameObject* object) {
    const auto& chain = HandOnChain();
    return std::any_of(chain.begin(), chain.end(), [&](const GameObject* member) { return IsWithin(object, member); });
}

// One object of the chain for as long as the hand-on lasts, also when a
// handler throws.
class ChainLink {
public:
    // The length is noted before the push, so the destructor cuts the chain back to what it was.
    // With nested hand-ons the links note 0, 1, 2 and unwind in reverse to an empty chain.
    explicit ChainLink(const GameObject* member) : length_(HandOnChain().size()) { HandOnChain().push_back(member); }
    ~ChainLink() { HandOnChain().resize(length_); }
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;

private:
    std::size_t length_;
};

template <class Call>
void CallListener(const char* kind, Call&& call) {
    // An exception stops here, so one failing listener keeps neither the later ones nor the
    // hand-on from running.
    try {
        call();
    } catch (...) {
        Log::Error(std::string("UIEvent ") + kind + " listener error: " + CurrentErrorText());
    }
}

}  // namespace

void UILuaEvent::SetListener(TriggerType type, HostListener listener) {
    hostListeners_[type].push_back(std::move(listener));
}

void UILuaEvent::SetListener(TriggerType type, ScriptListener listener) {
    auto& list = scriptListeners_[type];
    // Identity is compared within one trigger type only; the same listener can be held for several
    // types. Host listeners have no such check and run once for each time they were added.
    bool present = std::any_of(list.begin(), list.end(),
                               [&](const ScriptListener& l) { return l.identity == listener.identity; });
    if (!present) list.push_back(std::move(listener));
}

// The types set to pass stay as they are; ClearPassEvent empties those.
void UILuaEvent::ClearListener() {
    hostListeners_.clear();
    scriptListeners_.clear();
}

void UILuaEvent::SetPassEvent(TriggerType type) { passEvents_.insert(type); }
void UILuaEvent::ClearPassEvent() { passEvents_.clear(); }

std::size_t UILuaEvent::listenerCount(TriggerType type) const {
    std::size_t count = 0;
    // Looked up with find, since indexing the map would insert an empty list.
    if (auto it = hostListeners_.find(type); it != hostListeners_.end()) count += it->second.size();
    if (auto it = scriptListeners_.find(type); it != scriptListeners_.end()) count += it->second.size();
    return count;
}

void UILuaEvent::SetColor(Color color) {
    std::function<void(GameObject&)> paint = [&](GameObject& object) {
        // An inactive object ends the walk for its whole subtree, whereas a disabled graphic only
        // keeps its own colour and the children are still painted.
        if (!object.activeInHierarchy()) return;
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (graphic->enabled()) graphic->setColor(color);
        }
        for (const auto& child : object.children()) paint(*child);
    };
    paint(*gameObject());
}

namespace {
// One player serves all bridges. Until it is set, clicks are silent.
UILuaEvent::ClickSoundPlayer& ClickSound() {
    static UILuaEvent::ClickSoundPlayer player;
    return player;
}
}  // namespace

void UILuaEvent::SetClickSoundPlayer(ClickSoundPlayer player) { ClickSound() = std::move(player); }

void UILuaEvent::PlayAudio() {
    if (!clickAudioPath.empty() && ClickSound()) ClickSound()(clickAudioPath);
}

void UILuaEvent::StartScale() {
    // Scaled from the rest scale and not the current one, so quick presses do not add up: with a
    // pressScale of 0.9 and a rest scale of 1, a second press still aims at 0.9, not 0.81.
    if (clickScale) ScaleTo(defaultScale_ * pressScale);
}

void UILuaEvent::EndScale() {
    if (clickScale) ScaleTo(defaultScale_);
}

void UILuaEvent::ScaleTo(Vector3 scale) {
    // A release during the press tween takes over from it.
    if (scaleTween_) scaleTween_->Kill();
    scaleTween_ = Tweens::DOScale(transform(), scale, scaleDuration);
}

// Taken once, so a release returns to the scale the object had at Start even if it was changed
// since.
void UILuaEvent::Start() { defaultScale_ = transform().localScale; }

void UILuaEvent::Receive(TriggerType type, BaseEventData* data) {
    if (type == TriggerType::PointerClick) PlayAudio();
    if (type == TriggerType::PointerDown) StartScale();
    if (type == TriggerType::PointerUp) EndScale();
    // Replaced before Dispatch because listeners and HandOn read the record from here. A null
    // record leaves eventData null, which also rules out handing the event on.
    eventData = CopyOf(data);
    Dispatch(type);
}

void UILuaEvent::Dispatch(TriggerType type) {
    latestEventTime = static_cast<float>(Time::time());
    // Snapshots taken before the first call: a listener may add or clear
    // listeners; the walk finishes over the lists it started with.
    std::vector<HostListener> hosts;
    std::vector<ScriptListener> scripts;
    if (auto it = hostListeners_.find(type); it != hostListeners_.end()) hosts = it->second;
    if (auto it = scriptListeners_.find(type); it != scriptListeners_.end()) scripts = it->second;
    for (const auto& listener : hosts) CallListener("host", [&] { listener(*this); });
    for (const auto& listener : scripts) CallListener("script", [&] { listener.call(*this); });
    // Tested after the listeners have run, so a listener that sets or clears the passed types
    // affects the event in progress.
    if (passEvents_.count(type)) HandOn(type);
}

void UILuaEvent::HandOn(TriggerType type) {
    auto* pointer = dynamic_cast<PointerEventData*>(eventData.get());
    EventSystem* system = EventSystem::current();
    if (!pointer || !system) return;
    std::vector<RaycastResult> hits;
    system->RaycastAll(*pointer, hits);
    GameObject* receiver = pointer->pointerCurrentRaycast.gameObject.get();
    // The receiver may be a child of this bridge's object (a button's
    // label); the bridge's whole tree is the object that received the event.
    ChainLink self(gameObject());
    for (const RaycastResult& hit : hits) {
        GameObject* target = hit.gameObject.get();
        // Example: hits of label, button, panel, with the bridge on the button. The label is
        // skipped as the receiver, the button as a chain member, and the panel gets the event.
        if (!target || target == receiver || IsInChain(target)) continue;
        // Added before delivery, so a bridge on the target cannot hand the event back into the
        // target's own tree.
        ChainLink handedTo(target);
        Deliver(target, type, *pointer);
        // One object at most is tried, whether or not it has a handler for this type.
        return;
    }
}

void UILuaEvent::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "clickAudioPath", clickAudioPath);
    ReadField(fields, "clickScale", clickScale);
}

void UILuaEvent::WriteFields(nlohmann::json& fields) const {
    // Listeners and passed types are not saved; they have to be set again at run time.
    fields["clickAudioPath"] = clickAudioPath;
    fields["clickScale"] = clickScale;
}

}  // namespace quarnel
