/*
 * Exposes the UI event components and the event records they work on to scripts. Records and
 * trigger names are registered by one entry point, the components by another, both under the user
 * interface subsystem. Script functions are wrapped in C++ callbacks that hold their own reference
 * to the function, and where listeners are compared an identity travels with them. Going the other
 * way, event data is pushed to Lua under its most specific bound class. Arguments are checked at
 * this border, so bad ones become an ArgumentError before the component is called.
 */
#include "binder/ClassBuilder.h"
#include "binding/FunctionIdentity.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "binding/WidgetParameter.h"
#include "platform/ui/EventData.h"
#include "ui/TriggerType.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIEvent.h"
#include "ui/UILuaEvent.h"
#include "ui/UISlider.h"

namespace quarnel::binding {
namespace {

using platform::AxisEventData;
using platform::BaseEventData;
using platform::GameObject;
using platform::PointerEventData;

// Turns an empty pointer into an ArgumentError and otherwise yields the object by reference: an
// empty pointer given to OnDrop reports "pointer event data expected". The reference does not own
// the object. It stays valid in the bindings below because the lambda's by-value shared_ptr lives
// until the handler returns.
template <class T>
T& Require(const std::shared_ptr<T>& value, const char* what) {
    if (!value) throw platform::ArgumentError(std::string(what) + " expected");
    return *value;
}

// An enum argument can hold a number that has no name, so the range is checked before use; -1
// gives "no such TriggerType -1". Returning the value unchanged lets the check sit inside the call
// that uses it.
TriggerType CheckTrigger(TriggerType type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= kTriggerTypeCount) {
        throw platform::ArgumentError("no such TriggerType " + std::to_string(value));
    }
    return type;
}

// A script listener: the same function given twice is one listener.
UILuaEvent::ScriptListener ScriptListenerOf(lua_State* L, const LuaFunctionRef& function) {
    // The function is captured by copy because the listener outlives the reference parameter. The
    // identity is stored beside it since two std::function objects cannot be compared with each
    // other.
    return {[function](UILuaEvent& event) { function.Call(&event); }, FunctionIdentity(L, function)};
}

// The event record under its own class, so pointer fields read on pointer events.
LuaRef EventDataOf(lua_State* L, const std::shared_ptr<BaseEventData>& data) {
    // The derived classes are tried before the base, because the base branch accepts whatever is
    // not empty and would hide the pointer and axis fields. The casts share ownership of the same
    // record, and an empty pointer fails them all and ends as nil.
    if (auto pointer = std::dynamic_pointer_cast<PointerEventData>(data)) {
        binding::Push(L, pointer);
    } else if (auto axis = std::dynamic_pointer_cast<AxisEventData>(data)) {
        binding::Push(L, axis);
    } else if (data) {
        binding::Push(L, data);
    } else {
        lua_pushnil(L);
    }
    // Counts on the branch above having left one value on top of the stack. The LuaRef is taken
    // from it first and the value popped after, so the stack ends at the height it had on entry.
    LuaRef value = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return value;
}

// BaseEventData comes first because the pointer and axis records name it as their base. New<> lets
// scripts build records themselves, for instance to pass to the handlers of UIEvent. Object
// references such as pointerPress are read-only and handed out as raw pointers.
void RegisterEventData(Binder& binder) {
    Define<BaseEventData>(binder, ClassKind::Class, "", "BaseEventData")
        .New<>()
        .Field("used", &BaseEventData::used)
        .Method("Use", &BaseEventData::Use)
        .ReadOnly("selectedObject", [](BaseEventData& d) { return d.selectedObject.get(); });

    Define<PointerEventData>(binder, ClassKind::Class, "", "PointerEventData")
        .Base<BaseEventData>("BaseEventData")
        .New<>()
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging)
        .ReadOnly("pointerEnter", [](PointerEventData& d) { return d.pointerEnter.get(); })
        .ReadOnly("pointerPress", [](PointerEventData& d) { return d.pointerPress.get(); })
        .ReadOnly("pointerDrag", [](PointerEventData& d) { return d.pointerDrag.get(); });

    Define<AxisEventData>(binder, ClassKind::Class, "", "AxisEventData")
        .Base<BaseEventData>("BaseEventData")
        .New<>()
        .Field("moveVector", &AxisEventData::moveVector)
        .Field("moveDir", &AxisEventData::moveDir);
}

// The numbers run from 0 to 16 without a gap and are written by hand. They have to agree with the
// C++ enum and with kTriggerTypeCount, which CheckTrigger uses as its exclusive upper bound.
void RegisterTriggerType(Binder& binder) {
    DefineEnum(binder, "", "TriggerType",
               {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8},
                {"Select", 9}, {"Deselect", 10}, {"Move", 11}, {"InitializePotentialDrag", 12},
                {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15}, {"Cancel", 16}});
}

// Trigger types given to SetListener and SetPassEvent go through CheckTrigger first, so a bad one
// throws and leaves the component as it was. latestEventTime is static: setting it through the
// class changes the one value that all instances share.
void RegisterLuaEvent(Binder& binder) {
    using E = UILuaEvent;
    Define<UILuaEvent>(binder, ClassKind::ComponentClass, "", "UILuaEvent")
        .BaseName("Component")
        .Method("SetListener", [](E& e, lua_State* L, TriggerType type, LuaFunctionRef function) {
            e.SetListener(CheckTrigger(type), ScriptListenerOf(L, function));
        })
        .Method("ClearListener", &E::ClearListener)
        .Method("SetPassEvent", [](E& e, TriggerType type) { e.SetPassEvent(CheckTrigger(type)); })
        .Method("ClearPassEvent", &E::ClearPassEvent)
        .Method("SetColor", &E::SetColor)
        .Method("PlayAudio", &E::PlayAudio)
        .Method("StartScale", &E::StartScale)
        .Method("EndScale", &E::EndScale)
        .Field("clickAudioPath", &E::clickAudioPath)
        .Field("clickScale", &E::clickScale)
        .Property("parameter", &ParameterOf<E>, &SetParameter<E>)
        .ReadOnly("eventData", [](E& e, lua_State* L) { return EventDataOf(L, e.eventData); })
        .StaticProperty("latestEventTime", [] { return E::latestEventTime; },
                        [](float time) { E::latestEventTime = time; });
}

// The C++ handlers take their record by reference, so each lambda accepts a shared_ptr and lets
// Require reject an empty one. The record type follows the event: OnMove needs an axis record,
// OnSubmit the base record, OnDrop a pointer record. OnEndEdit is bound directly.
void RegisterEventBridges(Binder& binder) {
    using P = std::shared_ptr<PointerEventData>;
    using B = std::shared_ptr<BaseEventData>;
    Define<UIEvent>(binder, ClassKind::ComponentClass, "", "UIEvent")
        .BaseName("UILuaEvent")
        .Method("OnCancel", [](UIEvent& e, B d) { e.OnCancel(Require(d, "event data")); })
        .Method("OnDeselect", [](UIEvent& e, B d) { e.OnDeselect(Require(d, "event data")); })
        .Method("OnDrop", [](UIEvent& e, P d) { e.OnDrop(Require(d, "pointer event data")); })
        .Method("OnInitializePotentialDrag",
                [](UIEvent& e, P d) { e.OnInitializePotentialDrag(Require(d, "pointer event data")); })
        .Method("OnMove", [](UIEvent& e, std::shared_ptr<AxisEventData> d) { e.OnMove(Require(d, "axis event data")); })
        .Method("OnPointerClick", [](UIEvent& e, P d) { e.OnPointerClick(Require(d, "pointer event data")); })
        .Method("OnPointerDown", [](UIEvent& e, P d) { e.OnPointerDown(Require(d, "pointer event data")); })
        .Method("OnPointerEnter", [](UIEvent& e, P d) { e.OnPointerEnter(Require(d, "pointer event data")); })
        .Method("OnPointerExit", [](UIEvent& e, P d) { e.OnPointerExit(Require(d, "pointer event data")); })
        .Method("OnPointerUp", [](UIEvent& e, P d) { e.OnPointerUp(Require(d, "pointer event data")); })
        .Method("OnScroll", [](UIEvent& e, P d) { e.OnScroll(Require(d, "pointer event data")); })
        .Method("OnSelect", [](UIEvent& e, B d) { e.OnSelect(Require(d, "event data")); })
        .Method("OnUpdateSelected", [](UIEvent& e, B d) { e.OnUpdateSelected(Require(d, "event data")); })
        .Method("OnSubmit", [](UIEvent& e, B d) { e.OnSubmit(Require(d, "event data")); })
        .Method("OnEndEdit", &UIEvent::OnEndEdit);

    Define<UIEventDrag>(binder, ClassKind::ComponentClass, "", "UIEventDrag")
        .BaseName("UILuaEvent")
        .Method("OnBeginDrag", [](UIEventDrag& e, P d) { e.OnBeginDrag(Require(d, "pointer event data")); })
        .Method("OnDrag", [](UIEventDrag& e, P d) { e.OnDrag(Require(d, "pointer event data")); })
        .Method("OnEndDrag", [](UIEventDrag& e, P d) { e.OnEndDrag(Require(d, "pointer event data")); });
}

void RegisterAnimationEvent(Binder& binder) {
    Define<UIAnimationEvent>(binder, ClassKind::ComponentClass, "", "UIAnimationEvent")
        .BaseName("Component")
        .Method("SetAnimateCallBck", [](UIAnimationEvent& e, LuaFunctionRef function) {
            // An empty function is passed on as an empty callback. Wrapping it in the lambda below
            // would give a callback that looks set but has nothing to call.
            if (!function) {
                e.SetAnimateCallBck({});
                return;
            }
            e.SetAnimateCallBck([function](UIAnimationEvent& self) { function.Call(&self); });
        })
        .Method("AnimateCallLua", &UIAnimationEvent::AnimateCallLua)
        .Property("parameter", &ParameterOf<UIAnimationEvent>, &SetParameter<UIAnimationEvent>);
}

void RegisterSlider(Binder& binder) {
    Define<UISlider>(binder, ClassKind::ComponentClass, "", "UISlider")
        .BaseName("Slider")
        .Method("AddListener", [](UISlider& s, lua_State* L, LuaFunctionRef function) {
            // The identity goes in beside the callback because each call wraps the function in a
            // new lambda, which by itself could not be matched with an earlier one.
            const void* identity = FunctionIdentity(L, function);
            s.AddListener([function](UISlider& self) { function.Call(&self); }, identity);
        })
        .Property("parameter", &ParameterOf<UISlider>, &SetParameter<UISlider>)
        .Property("value", [](UISlider& s) { return s.value(); }, [](UISlider& s, float v) { s.setValue(v); });
}

}  // namespace

void RegisterEventDataSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    RegisterEventData(binder);
    RegisterTriggerType(binder);
}

// UILuaEvent is registered before UIEvent and UIEventDrag, which name it as their base. UISlider's
// base, Slider, is not defined here but by RegisterWidgetSurface.
void RegisterUISurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    RegisterLuaEvent(binder);
    RegisterEventBridges(binder);
    RegisterAnimationEvent(binder);
    RegisterSlider(binder);
}

}  // namespace quarnel::binding
