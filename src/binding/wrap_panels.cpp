/*
 * Gives Lua scripts the UI panel controller: finding its widgets, opening and closing it, and
 * hooking its life cycle. Small templates turn the controller's widget lists and callback members
 * into script properties, and RegisterPanelSurface applies them after the plain methods. Script
 * arguments travel as std::any inside the controller and are turned back into Lua values when a
 * hook is called. A hook that asks a question can stop the panel, while a notice or fade step
 * returns nothing used here.
 */
#include "binder/ClassBuilder.h"
#include "binding/ScriptCallback.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIController.h"
#include "ui/UILuaEvent.h"
#include "ui/UIScrollContent.h"
#include "ui/UISlider.h"

namespace quarnel::binding {
namespace {

using platform::Component;
using platform::GameObject;
using platform::Ref;
using C = UIController;

// The values a script passed to Open or Close, handed on as they came.
C::Arguments ArgumentsOf(VarArgs args) {
    // Each value is moved into its std::any as a ScriptValue, the exact type ScriptQuestion casts
    // back to. Storing another type here would make the hooks see nil.
    C::Arguments out;
    for (ScriptValue& value : args.values) out.emplace_back(std::move(value));
    return out;
}

// onOpen and onClose: only a first result that is the boolean false vetoes;
// nothing, nil, true or a string lets the panel go on.
struct ScriptQuestion {
    LuaFunctionRef function;
    bool operator()(const C::Arguments& args) const {
        lua_State* L = function.ref().state();
        // Without a Lua state there is nobody to ask, so the panel goes on as if no hook were set.
        if (!L) return true;
        function.Push(L);
        for (const std::any& arg : args) {
            // An argument that did not come from a script is pushed as nil rather than skipped, so
            // later ones keep their position and the count given to ProtectedCall stays right.
            // Three arguments with a foreign second one arrive as (a, nil, c).
            if (const auto* value = std::any_cast<ScriptValue>(&arg)) {
                value->Push(L);
            } else {
                lua_pushnil(L);
            }
        }
        // Only the first result counts: (true, false) lets the panel go on and (false, true) stops
        // it. The number 0 also lets it go on, because it is not a boolean. The empty check must
        // come first, as front() needs an element.
        const std::vector<ScriptValue> results = ProtectedCall(L, static_cast<int>(args.size()));
        return results.empty() || !results.front().isBoolean() || results.front().boolean();
    }
};
using ScriptNotice = ScriptAction<bool>;
using ScriptFadeStep = ScriptAction<float>;

// Scripts see the live entries; a kind without a script class of its own
// travels as its nearest registered class.
template <class Shown, class T>
std::vector<Shown*> LiveEntries(const std::vector<Ref<T>>& list) {
    // Entries whose object is gone are left out, so a script's list can be shorter than the stored
    // one and its positions may not match. Five entries with the second gone read as four.
    std::vector<Shown*> live;
    for (const Ref<T>& entry : list) {
        if (T* object = entry.get()) live.push_back(object);
    }
    return live;
}

template <class T>
void Assign(std::vector<Ref<T>>& list, const std::vector<T*>& entries) {
    // Replaces the whole list, so a script that wants to add one entry must assign the old entries
    // along with it.
    list.assign(entries.begin(), entries.end());
}

// Reading gives Shown pointers but assigning takes T pointers, so T must convert to Shown
// implicitly. The member pointer is captured by value and applied to whichever controller the
// script names.
template <class Shown, class T>
void ListProperty(ClassBuilder<C>& builder, const std::string& name, std::vector<Ref<T>> C::*member) {
    builder.Property(
        name, [member](C& c) { return LiveEntries<Shown>(c.*member); },
        [member](C& c, std::vector<T*> entries) { Assign(c.*member, entries); });
}

// Getter and setter name the same Callable, the type wrapped around the Lua function. A property
// must keep one Callable for both directions.
template <class Callable, class Callback>
void FunctionProperty(ClassBuilder<C>& builder, const std::string& name, Callback C::*member) {
    builder.Property(
        name, [member](C& c) { return ScriptFunctionOf<Callable>(c.*member); },
        [member](C& c, LuaFunctionRef f) { SetScriptFunction<Callable>(c.*member, std::move(f)); });
}

}  // namespace

void RegisterPanelSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    auto panel = Define<UIController>(binder, ClassKind::ComponentClass, "", "UIController");
    panel.BaseName("Base")
        .Method("FindObject", [](C& c, std::string name) { return c.FindObject(name); })
        .Method("FindCanvase", [](C& c, std::string name) -> Component* { return c.FindCanvase(name); })
        .Method("FindImage", [](C& c, std::string name) { return c.FindImage(name); })
        .Method("FindText", [](C& c, std::string name) { return c.FindText(name); })
        .Method("FindRawImage", [](C& c, std::string name) { return c.FindRawImage(name); })
        .Method("FindInputField", [](C& c, std::string name) -> Component* { return c.FindInputField(name); })
        .Method("FindDropdown", [](C& c, std::string name) -> Component* { return c.FindDropdown(name); })
        .Method("FindSlider", [](C& c, std::string name) { return c.FindSlider(name); })
        .Method("FindScrollContent", [](C& c, std::string name) { return c.FindScrollContent(name); })
        .Method("FindEvent", [](C& c, std::string name) { return c.FindEvent(name); })
        .Method("FindToggle", [](C& c, std::string name) -> Component* { return c.FindToggle(name); })
        .Method("SelectToggle", [](C& c, std::string name) { c.SelectToggle(name); })
        .Method("Initialize", [](C& c) { c.Initialize(); })
        .Method("Initialize", [](C& c, std::string scriptName) { c.Initialize(scriptName); })
        .Method("SetFadeIn", [](C& c, float duration, LuaFunctionRef step) {
            // The duration is set with an empty step first, and the script's function is put into
            // the field afterwards. The other order could let the empty step replace it.
            c.SetFadeIn(duration, {});
            SetScriptFunction<ScriptFadeStep>(c.fadeInFunction, std::move(step));
        })
        .Method("SetFadeOut", [](C& c, float duration, LuaFunctionRef step) {
            c.SetFadeOut(duration, {});
            SetScriptFunction<ScriptFadeStep>(c.fadeOutFunction, std::move(step));
        })
        .Method("Open", [](C& c, VarArgs args) { return c.Open(ArgumentsOf(std::move(args))); })
        .Method("Close", [](C& c, VarArgs args) { c.Close(ArgumentsOf(std::move(args))); })
        .Method("Hide", [](C& c, bool value) { c.Hide(value); })
        .Method("ChangeStyle", [](C& c, std::string atlasName) { c.ChangeStyle(atlasName); })
        .Method("RebuilderRectTransfrom", [](C&, platform::RectTransform* layoutRoot) {
            // The controller function takes a reference, so a nil from the script has to be turned
            // into an error before the pointer is dereferenced. The panel it is called on plays no
            // part.
            if (!layoutRoot) throw platform::ArgumentError("layout root expected");
            C::RebuilderRectTransfrom(*layoutRoot);
        })
        .Field("usePreviousStack", &C::usePreviousStack)
        .ReadOnly("canvas", [](C& c) -> Component* { return c.canvas(); })
        .ReadOnly("rootObject", [](C& c) { return c.rootObject(); })
        .ReadOnly("transform", [](C& c) { return &c.rootObject()->transform(); })
        .ReadOnly("visible", [](C& c) { return c.visible(); });
    ListProperty<GameObject>(panel, "objects", &C::objects);
    ListProperty<Component>(panel, "canvases", &C::canvases);
    ListProperty<platform::Image>(panel, "images", &C::images);
    ListProperty<platform::Text>(panel, "texts", &C::texts);
    ListProperty<platform::RawImage>(panel, "rawImages", &C::rawImages);
    ListProperty<Component>(panel, "inputFields", &C::inputFields);
    ListProperty<Component>(panel, "dropdowns", &C::dropdowns);
    ListProperty<UISlider>(panel, "sliders", &C::sliders);
    ListProperty<UIScrollContent>(panel, "scrollContents", &C::scrollContents);
    ListProperty<UILuaEvent>(panel, "events", &C::events);
    ListProperty<Component>(panel, "toggles", &C::toggles);
    // Opening and closing use ScriptQuestion because the answer matters; the two visibility hooks
    // below use ScriptNotice, which is only told a boolean.
    FunctionProperty<ScriptQuestion>(panel, "onOpen", &C::onOpen);
    FunctionProperty<ScriptQuestion>(panel, "onClose", &C::onClose);
    FunctionProperty<ScriptNotice>(panel, "onHide", &C::onHide);
    FunctionProperty<ScriptNotice>(panel, "onVisible", &C::onVisible);
}

}  // namespace quarnel::binding
