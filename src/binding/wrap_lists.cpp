/*
 * Exposes the list, polygon, tab and snapping controls to scripts, with most of the work in
 * carrying callbacks across. A Lua function arrives as a LuaFunctionRef and is wrapped in a
 * callable object that the control can invoke like any C++ handler. Reading a handler property
 * goes the other way and recovers the Lua function from that wrapper. Unusable arguments are
 * refused as they come in, so the error appears in the script call that caused it.
 */
#include "binder/ClassBuilder.h"
#include "binding/ScriptCallback.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/LayoutElement.h"
#include "ui/UIPolygon.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollSnap.h"

namespace quarnel::binding {
namespace {

using platform::LayoutElement;
using platform::PointerEventData;
using platform::RectTransform;
using platform::Vector2;

// Adapts a Lua function to a handler that must answer true or false, which ScriptAction is not
// used for here. The getter and the setter of onItemChange both name this type, and they have to
// agree for a stored function to be found again.
struct ScriptItemChange {
    LuaFunctionRef function;
    // A closed script state shows nothing.
    bool operator()(int dataIndex, int itemIndex) const {
        if (!function) return false;
        std::vector<ScriptValue> results = function.Call(dataIndex, itemIndex);
        // Lua's truthiness is not applied: nil, 1 or no result at all throws, so a handler that
        // forgets its return statement is reported and not taken as false. Only the first result
        // counts, so `return true, 5` gives true.
        if (results.empty() || !results.front().isBoolean()) {
            throw ScriptError("UIScrollContent.onItemChange must return a boolean");
        }
        return results.front().boolean();
    }
};

// Reset and Refresh are bound once per argument count through lambdas, because a bare member
// pointer carries no default arguments and cannot choose between overloads.
void RegisterScrollContent(Binder& binder) {
    using L = UIScrollContent;
    using OnInitialize = ScriptAction<const std::vector<RectTransform*>&>;
    using OnRootChange = ScriptAction<int>;
    // Each handler property uses one wrapper type for both reading and writing; changing it on one
    // side only would break the round trip.
    Define<UIScrollContent>(binder, ClassKind::ComponentClass, "", "UIScrollContent")
        .BaseName("Component")
        .Method("Initialize", &L::Initialize)
        .Method("Reset", [](L& l, int count) { l.Reset(count); })
        .Method("Reset", [](L& l, int count, int dataIndex) { l.Reset(count, dataIndex); })
        .Method("Refresh", [](L& l) { l.Refresh(); })
        .Method("Refresh", [](L& l, int count) { l.Refresh(count); })
        .Method("AddOnValueChange", [](L& l, LuaFunctionRef listener) {
            // Checked here so that a missing function fails in the script's own call and not
            // later, when the value changes.
            if (!listener) throw platform::ArgumentError("listener function expected");
            l.AddOnValueChange(ScriptAction<Vector2>{std::move(listener)});
        })
        .Field("maxCount", &L::maxCount)
        .Field("spacing", &L::spacing)
        .Field("border", &L::border)
        .Field("autoFit", &L::autoFit)
        .Property("onInitialize", [](L& l) { return ScriptFunctionOf<OnInitialize>(l.onInitialize); },
                  [](L& l, LuaFunctionRef f) { SetScriptFunction<OnInitialize>(l.onInitialize, std::move(f)); })
        .Property("onItemChange", [](L& l) { return ScriptFunctionOf<ScriptItemChange>(l.onItemChange); },
                  [](L& l, LuaFunctionRef f) { SetScriptFunction<ScriptItemChange>(l.onItemChange, std::move(f)); })
        .Property("onRootChange", [](L& l) { return ScriptFunctionOf<OnRootChange>(l.onRootChange); },
                  [](L& l, LuaFunctionRef f) { SetScriptFunction<OnRootChange>(l.onRootChange, std::move(f)); })
        .ReadOnly("rectTransform", [](L& l) { return &l.rectTransform(); });
}

// The chart redraws when marked dirty through Graphic.
void RegisterPolygon(Binder& binder) {
    // These are plain fields, so assigning one runs no setter. A script that changes the shape has
    // to mark the graphic dirty itself before the change is drawn.
    Define<UIPolygon>(binder, ClassKind::ComponentClass, "", "UIPolygon")
        .BaseName("Graphic")
        .Field("Thickness", &UIPolygon::Thickness)
        .Field("Sides", &UIPolygon::Sides)
        .Field("Rotation", &UIPolygon::Rotation)
        .Field("VerticesDistances", &UIPolygon::VerticesDistances);
}

void RegisterScaleTabGroup(Binder& binder) {
    using G = UIScaleTabGroup;
    // "increaseDirect" is passed as a number, so the getter and setter cast between int and the
    // C++ enum.
    Define<UIScaleTabGroup>(binder, ClassKind::ComponentClass, "", "UIScaleTabGroup")
        .BaseName("Component")
        .Method("SetTabCount", &G::SetTabCount)
        .Method("Show", &G::Show)
        .Method("ShowDirect", &G::ShowDirect)
        .Property("increaseDirect", [](G& g) { return static_cast<int>(g.increaseDirect); },
                  [](G& g, int axis) {
                      // The cast below would accept any int, so 2 would be stored as a value that
                      // is neither axis. Throwing first leaves the old axis in place.
                      if (axis != 0 && axis != 1) {
                          throw platform::ArgumentError("increaseDirect is 0 (horizontal) or 1 (vertical), not " +
                                                        std::to_string(axis));
                      }
                      g.increaseDirect = static_cast<G::Axis>(axis);
                  })
        .Field("duration", &G::duration)
        .Field("padding", &G::padding)
        .Property("baseObject", [](G& g) { return g.baseObject.get(); },
                  [](G& g, RectTransform* row) { g.baseObject = row; });
}

// One of a snap's notifications as scripts see it: listeners are script
// functions, the release one is told the target cell. It holds the snap
// weakly, so a kept notification of a destroyed snap does nothing.
struct SnapNotification {
    platform::Ref<UIScrollSnap> owner;
    // Chooses the event this object stands for: true is onRelease, false is onLerpComplete.
    bool release = false;

    // Looks the snap up again on every call, so no plain reference to it is kept between calls.
    UIScrollSnap& Owner() const { return Required(owner.get(), "a live UIScrollSnap"); }
    void AddListener(LuaFunctionRef listener) const {
        // Runs before the snap is looked up, so a missing listener is reported first.
        if (!listener) throw platform::ArgumentError("listener function expected");
        if (release) {
            // The wrapper types differ because onRelease passes an int to its listeners and
            // onLerpComplete passes nothing.
            Owner().onRelease.AddListener(ScriptAction<int>{std::move(listener)});
        } else {
            Owner().onLerpComplete.AddListener(ScriptAction<>{std::move(listener)});
        }
    }
    // Clears the whole event on the snap, not just listeners added through this object, which
    // keeps no list of its own.
    void RemoveAllListeners() const {
        if (release) {
            Owner().onRelease.RemoveAllListeners();
        } else {
            Owner().onLerpComplete.RemoveAllListeners();
        }
    }
};

void RegisterScrollSnap(Binder& binder) {
    using S = UIScrollSnap;
    using P = std::shared_ptr<PointerEventData>;
    // The type that "onLerpComplete" and "onRelease" hand out. Each read of those properties makes
    // a new object, so two reads are not the same object, yet both reach the same event because
    // the listeners live in the snap.
    Define<SnapNotification>(binder, ClassKind::Class, "UIScrollSnap", "Notification")
        .Method("AddListener", &SnapNotification::AddListener)
        .Method("RemoveAllListeners", &SnapNotification::RemoveAllListeners);
    // Layout cells and pointer data pass through Required before use. The cell methods take a
    // pointer, so the address of the checked reference is passed on.
    Define<UIScrollSnap>(binder, ClassKind::ComponentClass, "", "UIScrollSnap")
        .BaseName("Component")
        .Method("PushLayoutElement", [](S& s, LayoutElement* cell) { s.PushLayoutElement(&Required(cell, "layout element")); })
        .Method("PopLayoutElement", &S::PopLayoutElement)
        .Method("UnshiftLayoutElement",
                [](S& s, LayoutElement* cell) { s.UnshiftLayoutElement(&Required(cell, "layout element")); })
        .Method("ShiftLayoutElement", &S::ShiftLayoutElement)
        .Method("LayoutElementCount", &S::LayoutElementCount)
        .Method("OnDrag", [](S& s, P data) { s.OnDrag(Required(data, "pointer event data")); })
        .Method("OnEndDrag", [](S& s, P data) { s.OnEndDrag(Required(data, "pointer event data")); })
        .Method("SnapToNext", &S::SnapToNext)
        .Method("SnapToPrev", &S::SnapToPrev)
        .Method("SnapToIndex", &S::SnapToIndex)
        .Method("MoveToIndex", &S::MoveToIndex)
        .Method("SetOnLerpComplete", &S::SetOnLerpComplete)
        .Method("ScrollRectEnable", &S::ScrollRectEnable)
        .Method("LockedScroll", &S::LockedScroll)
        .Field("startingIndex", &S::startingIndex)
        .Field("wrapAround", &S::wrapAround)
        .Field("lerpTimeMilliSeconds", &S::lerpTimeMilliSeconds)
        .Field("triggerPercent", &S::triggerPercent)
        .Field("triggerAcceleration", &S::triggerAcceleration)
        .ReadOnly("onLerpComplete", [](S& s) { return std::make_shared<SnapNotification>(SnapNotification{&s, false}); })
        .ReadOnly("onRelease", [](S& s) { return std::make_shared<SnapNotification>(SnapNotification{&s, true}); })
        .ReadOnly("CurrentIndex", &S::CurrentIndex);
}

}  // namespace

// Entry point for these controls; they are registered under the user interface subsystem, unlike
// the engine types.
void RegisterListSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    RegisterScrollContent(binder);
    RegisterPolygon(binder);
    RegisterScaleTabGroup(binder);
    RegisterScrollSnap(binder);
}

}  // namespace quarnel::binding
