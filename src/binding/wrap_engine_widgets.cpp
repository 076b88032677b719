/*
 * Exposes the UI components to scripts: buttons, toggles, scroll areas, layout groups and mesh
 * effects. Each class is tied to its base by a name string, so inherited members are listed once,
 * on the base. Plain data is bound as fields, while state whose change needs more work goes
 * through the C++ setter. Classes with an event keep their builder in a local variable, because
 * AddWidgetEvent needs both the binder and that builder.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "binding/WidgetEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace quarnel::binding {

using platform::Button;
using platform::GridLayoutGroup;
using platform::HorizontalOrVerticalLayoutGroup;
using platform::LayoutElement;
using platform::RectTransform;
using platform::ScrollRect;
using platform::Selectable;
using platform::Toggle;
using platform::ToggleGroup;

namespace {

// Shows a Ref member to scripts as a plain pointer: the reader unwraps it with get() and the
// writer assigns the new pointer to the Ref. A null is passed on, not rejected. The member pointer
// is captured by value because the lambdas are used after this call has returned.
template <class T, class R>
void RectProperty(ClassBuilder<T>& builder, const std::string& name, platform::Ref<R> T::*member) {
    builder.Property(
        name, [member](T& t) { return (t.*member).get(); }, [member](T& t, R* value) { t.*member = value; });
}

void RegisterSelectables(Binder& binder) {
    // Button and Toggle name "Selectable" as their base, so this string and theirs have to stay
    // the same. Assigning "interactable" runs setInteractable, whereas "targetGraphic" is simply
    // stored.
    Define<Selectable>(binder, ClassKind::ComponentClass, "", "Selectable")
        .BaseName("Behaviour")
        .Property("interactable", &Selectable::interactable, [](Selectable& s, bool on) { s.setInteractable(on); })
        .Property("targetGraphic", [](Selectable& s) { return s.targetGraphic.get(); },
                  [](Selectable& s, platform::Graphic* g) { s.targetGraphic = g; })
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select);

    // Adds just the click event to what Selectable offers. The event is chosen by a member pointer
    // given as a template argument, so it is fixed at compile time.
    auto button = Define<Button>(binder, ClassKind::ComponentClass, "", "Button");
    button.BaseName("Selectable");
    AddWidgetEvent<&Button::onClick>(binder, button, "onClick", "ButtonClickedEvent");

    // Assigning "isOn" or "group" calls the C++ setter, so the toggle can react to the change;
    // "graphic" is a bare reference and is stored directly. SetIsOnWithoutNotify is bound as a
    // method of its own because a property assignment has no room for a second argument.
    auto toggle = Define<Toggle>(binder, ClassKind::ComponentClass, "", "Toggle");
    toggle.BaseName("Selectable")
        .Property("isOn", &Toggle::isOn, [](Toggle& t, bool on) { t.setIsOn(on); })
        .Property("group", &Toggle::group, [](Toggle& t, ToggleGroup* group) { t.setGroup(group); })
        .Property("graphic", [](Toggle& t) { return t.graphic.get(); }, [](Toggle& t, platform::Graphic* g) { t.graphic = g; })
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    AddWidgetEvent<&Toggle::onValueChanged>(binder, toggle, "onValueChanged", "ToggleEvent");

    // The notify argument is optional in SetAllTogglesOff and NotifyToggleOn, and leaving it out
    // means true. The methods that take a toggle pass it through Required before using it as a
    // reference.
    Define<ToggleGroup>(binder, ClassKind::ComponentClass, "", "ToggleGroup")
        .BaseName("Behaviour")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("SetAllTogglesOff", [](ToggleGroup& g, std::optional<bool> notify) { g.SetAllTogglesOff(notify.value_or(true)); })
        .Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t, std::optional<bool> notify) {
            // value_or replaces only a missing argument, so an explicit false still reaches the
            // group.
            g.NotifyToggleOn(Required(t, "toggle"), notify.value_or(true));
        })
        .Method("RegisterToggle", [](ToggleGroup& g, Toggle* t) { g.RegisterToggle(Required(t, "toggle")); })
        .Method("UnregisterToggle", [](ToggleGroup& g, Toggle* t) { g.UnregisterToggle(Required(t, "toggle")); });
}

void RegisterScrollRect(Binder& binder) {
    // These numbers are written by hand and must agree with the values ScrollRect::movementType
    // holds; a mismatch would still compile.
    DefineEnum(binder, "ScrollRect", "MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    auto scroll = Define<ScrollRect>(binder, ClassKind::ComponentClass, "", "ScrollRect");
    // The scroll settings and velocity are plain fields, but the three normalized positions go
    // through setters, since they describe a place within the content and are not stored numbers
    // to overwrite. "viewRect" returns the address of the transform, so scripts get the live
    // object and not a copy.
    scroll.BaseName("Behaviour")
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("velocity", &ScrollRect::velocity)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  [](ScrollRect& s, platform::Vector2 p) { s.setNormalizedPosition(p); })
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  [](ScrollRect& s, float v) { s.setHorizontalNormalizedPosition(v); })
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  [](ScrollRect& s, float v) { s.setVerticalNormalizedPosition(v); })
        .ReadOnly("viewRect", [](ScrollRect& s) { return &s.viewRect(); })
        .Method("StopMovement", &ScrollRect::StopMovement);
    // content and viewport are Ref members, so they use RectProperty; the pointed-to type is
    // deduced from the member pointer.
    RectProperty(scroll, "content", &ScrollRect::content);
    RectProperty(scroll, "viewport", &ScrollRect::viewport);
    AddWidgetEvent<&ScrollRect::onValueChanged>(binder, scroll, "onValueChanged", "ScrollRectEvent");
}

void RegisterLayout(Binder& binder) {
    // The values run row by row, three to a row, as row * 3 + column. MiddleRight is 1 * 3 + 2 = 5
    // and LowerCenter is 2 * 3 + 1 = 7. Reordering the names would change the meaning of numbers
    // already kept by scripts.
    DefineEnum(binder, "", "TextAnchor",
               {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // Root of the layout classes below: child alignment is bound here once for row, column and
    // grid groups. The preferred sizes have no setter.
    Define<platform::LayoutGroup>(binder, ClassKind::ComponentClass, "", "LayoutGroup")
        .BaseName("Behaviour")
        .Field("childAlignment", &platform::LayoutGroup::childAlignment)
        .ReadOnly("preferredWidth", &platform::LayoutGroup::preferredWidth)
        .ReadOnly("preferredHeight", &platform::LayoutGroup::preferredHeight);
    // Holds everything the row and column groups share. The two classes after it add only a name
    // and a base, so a new common setting belongs here.
    Define<HorizontalOrVerticalLayoutGroup>(binder, ClassKind::ComponentClass, "", "HorizontalOrVerticalLayoutGroup")
        .BaseName("LayoutGroup")
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    Define<platform::HorizontalLayoutGroup>(binder, ClassKind::ComponentClass, "", "HorizontalLayoutGroup")
        .BaseName("HorizontalOrVerticalLayoutGroup");
    Define<platform::VerticalLayoutGroup>(binder, ClassKind::ComponentClass, "", "VerticalLayoutGroup")
        .BaseName("HorizontalOrVerticalLayoutGroup");

    // Corner counts row * 2 + column, which makes LowerRight 1 * 2 + 1 = 3.
    DefineEnum(binder, "GridLayoutGroup", "Corner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    DefineEnum(binder, "GridLayoutGroup", "Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    DefineEnum(binder, "GridLayoutGroup", "Constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    // Binds its own spacing because its base is LayoutGroup and not the row and column class,
    // which has a separate spacing member.
    Define<GridLayoutGroup>(binder, ClassKind::ComponentClass, "", "GridLayoutGroup")
        .BaseName("LayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);

    // Script names and C++ members differ here: "ignoreLayout" is ignore, "minWidth" is
    // minWidthValue and "layoutPriority" is priority. Scripts depend on the strings, so a member
    // can be renamed without touching them, but not the other way round.
    Define<LayoutElement>(binder, ClassKind::ComponentClass, "", "LayoutElement")
        .BaseName("Behaviour")
        .Field("ignoreLayout", &LayoutElement::ignore)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
}

void RegisterEffects(Binder& binder) {
    // The effect settings are bound on Shadow alone; Outline names it as its base and adds
    // nothing.
    Define<platform::Shadow>(binder, ClassKind::ComponentClass, "", "Shadow")
        .BaseName("BaseMeshEffect")
        .Field("effectColor", &platform::Shadow::effectColor)
        .Field("effectDistance", &platform::Shadow::effectDistance)
        .Field("useGraphicAlpha", &platform::Shadow::useGraphicAlpha);
    Define<platform::Outline>(binder, ClassKind::ComponentClass, "", "Outline").BaseName("Shadow");
    // Registered by name with no C++ type behind the call, so the note is what tells a reader
    // where pointer events are found.
    DefineClassName(binder, ClassKind::ComponentClass, "", "EventTrigger", "MonoBehaviour").note =
        "No trigger list of its own: scripts take pointer events through UIEvent and UILuaEvent, whose kinds are TriggerType.";
}

}  // namespace

// Entry point for the widget classes, all registered under the engine and library subsystem while
// the scope object is alive.
void RegisterEngineWidgetSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterSelectables(binder);
    RegisterScrollRect(binder);
    RegisterLayout(binder);
    RegisterEffects(binder);
}

}  // namespace quarnel::binding
