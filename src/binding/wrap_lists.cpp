#include "binder/ClassBuilder.h"
#include "binding/Surface.h"
#include "platform/scene/GameObject.h"
#include "ui/UIPolygon.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"

namespace quarnel::binding {
namespace {

using platform::RectTransform;
using platform::Vector2;

// A script function held as a host callback; the member reads back as the
// function it was given.
template <class... A>
struct ScriptAction {
    LuaFunctionRef function;
    void operator()(A... args) const { function.Call(args...); }
};

struct ScriptItemChange {
    LuaFunctionRef function;
    // A closed script state shows nothing.
    bool operator()(int dataIndex, int itemIndex) const {
        if (!function) return false;
        std::vector<ScriptValue> results = function.Call(dataIndex, itemIndex);
        if (results.empty() || !results.front().isBoolean()) {
            throw ScriptError("UIScrollContent.onItemChange must return a boolean");
        }
        return results.front().boolean();
    }
};

template <class Callable, class Callback>
LuaFunctionRef ScriptFunctionOf(const Callback& callback) {
    const Callable* held = callback.template target<Callable>();
    return held ? held->function : LuaFunctionRef{};
}

template <class Callable, class Callback>
void SetScriptFunction(Callback& callback, LuaFunctionRef function) {
    callback = function ? Callback(Callable{std::move(function)}) : Callback{};
}

void RegisterScrollContent(Binder& binder) {
    using L = UIScrollContent;
    using OnInitialize = ScriptAction<const std::vector<RectTransform*>&>;
    using OnRootChange = ScriptAction<int>;
    Define<UIScrollContent>(binder, ClassKind::ComponentClass, "", "UIScrollContent")
        .BaseName("Component")
        .Method("Initialize", &L::Initialize)
        .Method("Reset", [](L& l, int count) { l.Reset(count); })
        .Method("Reset", [](L& l, int count, int dataIndex) { l.Reset(count, dataIndex); })
        .Method("Refresh", [](L& l) { l.Refresh(); })
        .Method("Refresh", [](L& l, int count) { l.Refresh(count); })
        .Method("AddOnValueChange", [](L& l, LuaFunctionRef listener) {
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
    DefineCallbackType(binder, "UIScrollContent", "OnInitialize");
    DefineCallbackType(binder, "UIScrollContent", "OnItemChange");
    DefineCallbackType(binder, "UIScrollContent", "OnRootChange");
}

// The chart redraws when marked dirty through Graphic.
void RegisterPolygon(Binder& binder) {
    Define<UIPolygon>(binder, ClassKind::ComponentClass, "", "UIPolygon")
        .BaseName("Graphic")
        .Field("Thickness", &UIPolygon::Thickness)
        .Field("Sides", &UIPolygon::Sides)
        .Field("Rotation", &UIPolygon::Rotation)
        .Field("VerticesDistances", &UIPolygon::VerticesDistances);
}

void RegisterScaleTabGroup(Binder& binder) {
    using G = UIScaleTabGroup;
    Define<UIScaleTabGroup>(binder, ClassKind::ComponentClass, "", "UIScaleTabGroup")
        .BaseName("Component")
        .Method("SetTabCount", &G::SetTabCount)
        .Method("Show", &G::Show)
        .Method("ShowDirect", &G::ShowDirect)
        .Property("increaseDirect", [](G& g) { return static_cast<int>(g.increaseDirect); },
                  [](G& g, int axis) {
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

}  // namespace

void RegisterListSurface(Binder& binder) {
    RegisterScrollContent(binder);
    RegisterPolygon(binder);
    RegisterScaleTabGroup(binder);
}

}  // namespace quarnel::binding
