/*
 * Binds the smaller widgets to scripts: animated raw images, dropdown and input field bridges, and
 * visual effects, along with the engine types they extend. The engine types have their own entry
 * point and subsystem, and the derived widgets refer to them by base name only. Script callbacks
 * are wrapped in C++ callables that keep the function, with an identity added where a widget takes
 * listeners. Properties reach into the widgets' state directly or through their setters, and a
 * value that C++ could not hold sensibly is refused before it is stored.
 */
#include "binder/ClassBuilder.h"
#include "binding/FunctionIdentity.h"
#include "binding/ScriptCallback.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "binding/WidgetEvent.h"
#include "binding/WidgetParameter.h"
#include "platform/render/Material.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/MeshEffect.h"
#include "ui/GradientColor.h"
#include "ui/SizeFitter.h"
#include "ui/UIDropdown.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIInputField.h"
#include "ui/UIRawImage.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"

namespace quarnel::binding {
namespace {

using platform::Color;
using platform::Material;
using platform::MaterialPtr;
using platform::Vector2;
using platform::Vector3;

// A loop-end callback from a script function; nil clears it.
std::function<void()> LoopEndOf(LuaFunctionRef function) {
    // Returns an empty std::function rather than a wrapper around nothing, so the image can tell
    // that no callback is set.
    if (!function) return {};
    return ScriptAction<>{std::move(function)};
}

// The engine types the small widgets stand on, with what scripts use of them.
void RegisterEngineBases(Binder& binder) {
    Define<Material>(binder, ClassKind::Class, "", "Material")
        .ReadOnly("shaderName", [](Material& m) { return m.shaderName(); })
        .Method("HasProperty", &Material::HasProperty)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetFloat", &Material::SetFloat);
    // The builder is kept in a variable because AddWidgetEvent needs it again after the chain, to
    // add the event to the same class.
    auto dropdown = Define<platform::Dropdown>(binder, ClassKind::ComponentClass, "", "Dropdown");
    dropdown.BaseName("Selectable")
        .Property("interactable", [](platform::Dropdown& d) { return d.interactable(); },
                  [](platform::Dropdown& d, bool on) { d.setInteractable(on); });
    AddWidgetEvent<&platform::Dropdown::onValueChanged>(binder, dropdown, "onValueChanged", "DropdownEvent");
    using Field = platform::InputField;
    // These literals are the values scripts read and write through the contentType field, so they
    // must agree with the C++ enum.
    DefineEnum(binder, "InputField", "ContentType", {{"Standard", 0}, {"IntegerNumber", 1}, {"Password", 2}});
    auto field = Define<Field>(binder, ClassKind::ComponentClass, "", "InputField");
    field.BaseName("Selectable")
        .Property("text", [](Field& f) { return f.text(); }, [](Field& f, std::string text) { f.setText(std::move(text)); })
        .ReadOnly("isFocused", [](Field& f) { return f.isFocused(); })
        .Field("contentType", &Field::contentType)
        .Field("characterLimit", &Field::characterLimit);
    AddWidgetEvent<&Field::onValueChanged>(binder, field, "onValueChanged", "OnChangeEvent");
    AddWidgetEvent<&Field::onEndEdit>(binder, field, "onEndEdit", "SubmitEvent");
    // No members are bound for this class or for BaseMeshEffect. They are defined so that
    // SizeFitter and GradientColor have a registered base to name.
    Define<platform::ContentSizeFitter>(binder, ClassKind::ComponentClass, "", "ContentSizeFitter")
        .BaseName("Component");
    Define<platform::BaseMeshEffect>(binder, ClassKind::ComponentClass, "", "BaseMeshEffect").BaseName("Component");
}

// Both image classes keep a running flag, a count and an interval in their animation member, shown
// to scripts under different names: shiftCount on one is TextureCount on the other. The property
// setters write those fields directly and call no method. Mind the case on UIRawImage: shiftUV is
// the running flag, ShiftUV a method.
void RegisterRawImages(Binder& binder) {
    using R = UIRawImage;
    Define<UIRawImage>(binder, ClassKind::ComponentClass, "", "UIRawImage")
        .BaseName("RawImage")
        .Method("ShiftUV", &R::ShiftUV)
        .Method("SetLoopEndCallBack", [](R& r, LuaFunctionRef f) { r.SetLoopEndCallBack(LoopEndOf(std::move(f))); })
        .Method("StopShiftUV", &R::StopShiftUV)
        .Method("ClearUV", &R::ClearUV)
        .Method("ChangeUV", &R::ChangeUV)
        .Method("ChangeOrder", &R::ChangeOrder)
        .Property("shiftUV", [](R& r) { return r.animation.running; }, [](R& r, bool on) { r.animation.running = on; })
        .Property("shiftCount", [](R& r) { return r.animation.count; }, [](R& r, int n) { r.animation.count = n; })
        .Property("shiftInterval", [](R& r) { return r.animation.interval; },
                  [](R& r, float s) { r.animation.interval = s; });

    using E = UIRawImageEx;
    Define<UIRawImageEx>(binder, ClassKind::ComponentClass, "", "UIRawImageEx")
        .BaseName("RawImage")
        .Method("ContinuedPlay", &E::ContinuedPlay)
        .Method("SetLoopEndCallBack", [](E& e, LuaFunctionRef f) { e.SetLoopEndCallBack(LoopEndOf(std::move(f))); })
        .Method("StopChangeTexture", &E::StopChangeTexture)
        .Method("ChangeTexture", &E::ChangeTexture)
        .Method("ChangeOrder", &E::ChangeOrder)
        .Property("isContinued", [](E& e) { return e.animation.running; },
                  [](E& e, bool on) { e.animation.running = on; })
        .Property("TextureCount", [](E& e) { return e.animation.count; }, [](E& e, int n) { e.animation.count = n; })
        .Property("changeInterval", [](E& e) { return e.animation.interval; },
                  [](E& e, float s) { e.animation.interval = s; });

    // The camera is the engine's way to map screen points; ours are canvas pixels already.
    using M = UIRawImageRaycastMask;
    // The method is bound twice so that scripts may call it with or without a second argument. The
    // longer form takes any script value there and ignores it, so both give the same answer for a
    // point.
    Define<UIRawImageRaycastMask>(binder, ClassKind::ComponentClass, "", "UIRawImageRaycastMask")
        .BaseName("Component")
        .Method("IsRaycastLocationValid", [](M& m, Vector2 point) { return m.IsRaycastLocationValid(point); })
        .Method("IsRaycastLocationValid",
                [](M& m, Vector2 point, ScriptValue) { return m.IsRaycastLocationValid(point); });
}

void RegisterInputBridges(Binder& binder) {
    using D = UIDropdown;
    Define<UIDropdown>(binder, ClassKind::ComponentClass, "", "UIDropdown")
        .BaseName("Dropdown")
        .Property("value", &D::selectedIndex, [](D& d, int index) { d.SetSelectedIndex(index); })
        .Method("ClearOption", &D::ClearOption)
        .Method("AddOption", &D::AddOption)
        .Method("SetInteractable", &D::SetInteractable)
        .Method("AddListener", [](D& d, lua_State* L, LuaFunctionRef function) {
            // The identity is worked out from the script function itself, before it disappears
            // inside the lambda, so the same function added again can be recognised. The lambda
            // keeps its own copy for later calls.
            const void* identity = FunctionIdentity(L, function);
            d.AddListener([function](int index) { function.Call(index); }, identity);
        });

    using I = UIInputField;
    Define<UIInputField>(binder, ClassKind::ComponentClass, "", "UIInputField")
        .BaseName("InputField")
        .Method("AddListener", [](I& i, lua_State* L, LuaFunctionRef function) {
            const void* identity = FunctionIdentity(L, function);
            i.AddListener(
                [function](const std::string& text, const std::any& parameter) {
                    // The pointer form of any_cast gives null instead of throwing when the any is
                    // empty or holds another type. The script function is therefore called with
                    // two arguments in either case, the second being a default ScriptValue when no
                    // parameter was set.
                    const auto* value = std::any_cast<ScriptValue>(&parameter);
                    function.Call(text, value ? *value : ScriptValue{});
                },
                identity);
        })
        .Method("ClearListener", &I::ClearListener)
        .Property("parameter", &ParameterOf<I>, &SetParameter<I>)
        .Field("onChangeEvent", &I::onChangeEvent)
        .Field("onEndEvent", &I::onEndEvent);
}

void RegisterEffects(Binder& binder) {
    Define<UIFocusEffect>(binder, ClassKind::ComponentClass, "", "UIFocusEffect")
        .BaseName("Component")
        .Method("Play", &UIFocusEffect::Play)
        .Method("Reset", &UIFocusEffect::Reset)
        .Field("focusMaterial", &UIFocusEffect::focusMaterial);

    Define<SizeFitter>(binder, ClassKind::ComponentClass, "", "SizeFitter")
        .BaseName("ContentSizeFitter")
        .Method("SetDirty", &SizeFitter::SetDirty);
}

}  // namespace

void RegisterUiEffectSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    using G = GradientColor;
    Define<GradientColor>(binder, ClassKind::ComponentClass, "UiEffect", "GradientColor")
        .BaseName("BaseMeshEffect")
        .Method("Refresh", &G::Refresh)
        .Property("direction", [](G& g) { return static_cast<int>(g.direction); },
                  [](G& g, int d) {
                      // A cast from int to the enum would accept numbers that name no direction,
                      // so the range is checked first. A script that assigns 3 gets an error
                      // ending in "not 3", and the old direction stays.
                      if (d < 0 || d > 2) {
                          throw platform::ArgumentError("direction is 0 (Vertical), 1 (Horizontal) or 2 (Both), not " +
                                                        std::to_string(d));
                      }
                      g.direction = static_cast<G::Direction>(d);
                  })
        .Field("colorTop", &G::colorTop)
        .Field("colorBottom", &G::colorBottom)
        .Field("colorLeft", &G::colorLeft)
        .Field("colorRight", &G::colorRight)
        .Property("curve", [](G& g) { return g.curve.Flattened(); },
                  [](G& g, std::vector<float> keys) { g.curve = ResponseCurve::FromFlattened(keys); });
}

// Defines the bases that the small widgets name, such as Dropdown for UIDropdown and InputField
// for UIInputField. They belong to the engine subsystem, which is why they are not registered
// together with the widgets below.
void RegisterEngineWidgetBaseSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterEngineBases(binder);
}

// The helpers called here do not depend on each other's classes, since the bases they name come
// from RegisterEngineWidgetBaseSurface and, for RawImage, from RegisterWidgetSurface.
void RegisterSmallWidgetSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    RegisterRawImages(binder);
    RegisterInputBridges(binder);
    RegisterEffects(binder);
}

}  // namespace quarnel::binding
