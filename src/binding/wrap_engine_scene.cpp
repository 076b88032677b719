/*
 * Gives scripts the scene side of the engine: objects and their lifetime, the UI camera, canvases,
 * fonts, shaders and audio sources. Calls that need a scene fetch the running engine at the moment
 * of the call, so registration itself needs no engine. Where the platform has no such facility, a
 * class is registered by name only or with fixed answers, so that scripts naming it still find it.
 * Classes refer to their bases by name, and Behaviour, the base of several of them, is defined
 * along with Object.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Font.h"

#include <array>
#include <tuple>

namespace quarnel::binding {

using platform::AudioSource;
using platform::Camera;
using platform::Canvas;
using platform::CanvasGroup;
using platform::Component;
using platform::Engine;
using platform::GameObject;
using platform::Object;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Looked up anew on each call, so no binding holds on to an engine that has since gone. With none
// running the script gets a StateError instead of a null dereference.
Engine& RunningEngine() {
    Engine* engine = Engine::Current();
    if (!engine) throw platform::StateError("no engine is running");
    return *engine;
}

// A component leads to the game object it sits on and a game object to itself. Anything else gives
// null, and so does a null argument, because dynamic_cast passes null through.
GameObject* ObjectOf(Object* object) {
    if (auto* component = dynamic_cast<Component*>(object)) return component->gameObject();
    return dynamic_cast<GameObject*>(object);
}

// An omitted parent and an explicit nil both come out as null, so the Instantiate overloads have
// one case for "no parent".
GameObject* ParentObject(std::optional<platform::Transform*> parent) {
    return parent && *parent ? (*parent)->gameObject() : nullptr;
}

// Registers the root class with its lifetime functions. Instantiate is registered twice under one
// name, once for a live scene object and once for a template; both put the copy into the running
// engine's scene.
void RegisterObject(Binder& binder) {
    Define<Object>(binder, ClassKind::Class, "", "Object")
        .Note("Destroy waits for the end of the frame; DontDestroyOnLoad keeps the object's whole tree across scene loads.")
        .Property("name", [](Object& o) { return o.name(); }, [](Object& o, std::string name) { o.setName(std::move(name)); })
        .Method("GetInstanceID", [](Object& o) { return static_cast<double>(o.instanceId()); })
        .Function("Destroy", [](Object* object, std::optional<float> delaySeconds) {
            // Destroying nil does nothing. The test comes before the engine lookup, so it does not
            // throw even when no engine is running.
            if (!object) return;
            Engine& engine = RunningEngine();
            // Components are told apart first: destroying one removes that component, not the game
            // object it belongs to.
            if (auto* component = dynamic_cast<Component*>(object)) {
                engine.Destroy(*component);
            } else if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
                // Without a delay the object is destroyed with a delay of 0 seconds.
                engine.Destroy(*gameObject, delaySeconds.value_or(0));
            } else {
                // Other kinds of Object, such as loaded assets, are refused with an error, not
                // silently ignored.
                throw platform::ArgumentError("only scene objects and components are destroyed this way");
            }
        })
        .Function("Instantiate", [](GameObject* original, std::optional<platform::Transform*> parent) -> GameObject* {
            // Required turns the pointer into the reference the scene wants, and the new object
            // goes back to the script as a pointer.
            return &RunningEngine().scene().Instantiate(Required(original, "scene object"), ParentObject(parent));
        })
        .Function("Instantiate", [](platform::ObjectTemplate* prefab, std::optional<platform::Transform*> parent) {
            return &Required(prefab, "prefab").Instantiate(RunningEngine().scene(), ParentObject(parent));
        })
        .Function("DontDestroyOnLoad", [](Object* object) {
            // The mark belongs on the top of the tree. For C under B under A, a call with C, or
            // with a component on C, climbs to A and marks only A.
            GameObject* root = ObjectOf(object);
            while (root && root->parent()) root = root->parent();
            // Root is null here when the argument was nil or neither a component nor a game
            // object, so the check has to come before the mark is set.
            Required(root, "scene object").setDontDestroyOnLoad(true);
        });
    // MonoBehaviour builds on Behaviour, which builds on Component; these two are names without a
    // host type of their own.
    DefineClassName(binder, ClassKind::ComponentClass, "", "Behaviour", "Component");
    DefineClassName(binder, ClassKind::ComponentClass, "", "MonoBehaviour", "Behaviour");
}

// Screen points go into a rectangle through its own placement: world space is screen space.
std::tuple<bool, Vector2> ScreenPointToLocal(RectTransform* rect, Vector2 screenPoint) {
    // Scripts receive two results, a flag and a point. A nil rectangle gives false and a zero
    // point, so the second result is there in both cases.
    if (!rect) return {false, Vector2{}};
    return {true, rect->WorldToLocal(screenPoint)};
}

// VarArgs soaks up the camera, so calls with and without it both work. WorldToScreenPoint takes
// the camera first and just drops z: (120, 45, 7) becomes (120, 45).
void RegisterRectTransformUtility(Binder& binder) {
    struct RectTransformUtility {};
    Define<RectTransformUtility>(binder, ClassKind::StaticClass, "", "RectTransformUtility")
        .Note("The camera arguments are accepted and ignored: the UI camera maps screen to world one to one.")
        .Function("ScreenPointToLocalPointInRectangle",
                  [](RectTransform* rect, Vector2 screenPoint, VarArgs) { return ScreenPointToLocal(rect, screenPoint); })
        .Function("RectangleContainsScreenPoint", [](RectTransform* rect, Vector2 screenPoint, VarArgs) {
            // The null test must stay first, since the right-hand side dereferences rect. The
            // point is converted to local space because rect() is compared in that space.
            return rect && rect->rect().Contains(rect->WorldToLocal(screenPoint));
        })
        .Function("WorldToScreenPoint", [](ScriptValue, Vector3 world) { return Vector2{world.x, world.y}; });
}

// Camera.main is searched for in the running scene at each read and may be nil. The orthographic
// flag is a constant, and the sizes can be read but not set.
void RegisterCamera(Binder& binder) {
    Define<Camera>(binder, ClassKind::ComponentClass, "", "Camera")
        .BaseName("Behaviour")
        .Note("Only the UI camera exists: orthographic over the screen, one world unit per pixel.")
        .StaticReadOnly("main", []() -> Camera* { return Camera::Main(RunningEngine().scene()); })
        .ReadOnly("orthographic", [](Camera&) { return true; })
        .ReadOnly("orthographicSize", &Camera::orthographicSize)
        .ReadOnly("pixelWidth", &Camera::pixelWidth)
        .ReadOnly("pixelHeight", &Camera::pixelHeight)
        .ReadOnly("aspect", &Camera::aspect)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
}

// The Field entries read and write the component's members directly, while scaleFactor,
// isRootCanvas and rootCanvas are worked out by the canvas and so are read-only.
void RegisterCanvases(Binder& binder) {
    Define<Canvas>(binder, ClassKind::ComponentClass, "", "Canvas")
        .BaseName("Behaviour")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .ReadOnly("scaleFactor", &Canvas::scaleFactor)
        .ReadOnly("isRootCanvas", &Canvas::isRootCanvas)
        .ReadOnly("rootCanvas", [](Canvas& c) { return c.rootCanvas(); });
    Define<CanvasGroup>(binder, ClassKind::ComponentClass, "", "CanvasGroup")
        .BaseName("Behaviour")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// A shader is known by the names the presenter draws.
struct Shader {
    // Holds one of kShaderNames, since Find is the only place here that makes a Shader.
    std::string name;
};

// Two of the names come from Material's own constants, which keeps the spelling scripts look up
// equal to the one materials use.
constexpr std::array<const char*, 3> kShaderNames = {"UI/Default", platform::Material::kFocusDimShader,
                                                     platform::Material::kBlackIsClearShader};

void RegisterRendering(Binder& binder) {
    DefineClassName(binder, ClassKind::Class, "", "Texture", "Object");
    Define<platform::Font>(binder, ClassKind::Class, "", "Font")
        .ReadOnly("name", [](platform::Font& f) { return f.name(); })
        .Method("HasCharacter", [](platform::Font& f, std::string character) {
            // Only the first code point of the string is tested, so "AB" asks about "A". The empty
            // check comes first because there would be nothing to decode at offset 0.
            return !character.empty() && f.HasCharacter(platform::DecodeUtf8(character, 0).code);
        });
    // The note spells the names out by hand, so it has to change together with kShaderNames.
    Define<Shader>(binder, ClassKind::Class, "", "Shader")
        .Note("Find knows the presenter's shaders: \"UI/Default\", \"UI/FocusDim\" and \"UI/BlackIsClear\".")
        .ReadOnly("name", [](Shader& s) { return s.name; })
        .Function("Find", [](std::string name) -> std::shared_ptr<Shader> {
            // The match is exact and case-sensitive: "ui/default" finds nothing and gives nil.
            // Each hit makes a new Shader, so shaders are best compared by name.
            for (const char* known : kShaderNames) {
                if (name == known) return std::make_shared<Shader>(Shader{name});
            }
            return nullptr;
        });
    DefineClassName(binder, ClassKind::ComponentClass, "", "Light", "Behaviour").note =
        "No scene lighting: canvases are drawn unlit, so a light has only its enabled switch.";
    DefineClassName(binder, ClassKind::ComponentClass, "", "Renderer", "Component").note =
        "The presenter draws canvases only: renderers are names scripts can test for, with no drawing of their own.";
    // Both hang below Renderer, so a script's test for Renderer covers them by name.
    DefineClassName(binder, ClassKind::ComponentClass, "", "SkinnedMeshRenderer", "Renderer");
    DefineClassName(binder, ClassKind::ComponentClass, "", "LineRenderer", "Renderer");
}

// What game scripts may ask of facilities the platform has no part of.
void RegisterAbsentFacilities(Binder& binder) {
    // An empty local type, there because Define needs a C++ type to register. RaycastAll's list is
    // empty in every call, so its element type does not matter to scripts.
    struct Physics {};
    Define<Physics>(binder, ClassKind::StaticClass, "", "Physics")
        .Note("No physics world: a ray hits nothing, whatever it is given.")
        .Function("Raycast", [](VarArgs) { return false; })
        .Function("RaycastAll", [](VarArgs) { return std::vector<double>{}; });
    DefineClassName(binder, ClassKind::ComponentClass, "", "Animator", "Behaviour").note =
        "No animation playback: the host animates with tweens and frame strips (UIRawImageEx, JmpDrawer), so no "
        "scene object holds an animator.";
}

// Volume and mute go through the source's setters, while loop and playOnAwake are written straight
// into the members. Setting the clip only assigns it; playback starts with Play.
void RegisterAudioSource(Binder& binder) {
    Define<AudioSource>(binder, ClassKind::ComponentClass, "", "AudioSource")
        .BaseName("Behaviour")
        .Property("clip", [](AudioSource& s) { return s.clip.get(); },
                  [](AudioSource& s, platform::AudioClip* clip) { s.clip = clip; })
        .Property("volume", &AudioSource::volume, [](AudioSource& s, float v) { s.setVolume(v); })
        .Property("mute", &AudioSource::mute, [](AudioSource& s, bool m) { s.setMute(m); })
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .ReadOnly("isPlaying", &AudioSource::isPlaying)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("PlayOneShot", [](AudioSource& s, platform::AudioClip* clip, std::optional<float> volumeScale) {
            // An omitted scale counts as 1, which leaves the clip's loudness unscaled.
            return s.PlayOneShot(Required(clip, "audio clip"), volumeScale.value_or(1));
        });
}

}  // namespace

// Object comes first because it also defines Behaviour, which the camera, canvas, light and audio
// classes name as their base.
void RegisterEngineSceneSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterObject(binder);
    RegisterRectTransformUtility(binder);
    RegisterCamera(binder);
    RegisterCanvases(binder);
    RegisterRendering(binder);
    RegisterAbsentFacilities(binder);
    RegisterAudioSource(binder);
}

}  // namespace quarnel::binding
