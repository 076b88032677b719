/*
 * Puts the engine's basic objects within reach of Lua: loaded assets, scene objects, components
 * and the two kinds of transform. RegisterPlatformSurface defines them inside one subsystem scope,
 * with assets and the placement half of Transform split into helpers. Scripts get plain pointers
 * into the scene, and lookups that find nothing give a null pointer instead of throwing. Calls
 * that need the scene ask for the current engine each time, so they depend on one running when the
 * script calls, not at registration.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Sprite.h"

namespace quarnel::binding {

using platform::Component;
using platform::ObjectTemplate;
using platform::TextAsset;
using platform::GameObject;
using platform::RectTransform;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

void RegisterAssets(Binder& binder) {
    Define<TextAsset>(binder, ClassKind::Class, "", "TextAsset")
        .BaseName("Object")
        .ReadOnly("name", [](TextAsset& t) { return t.name(); })
        .ReadOnly("text", [](TextAsset& t) { return t.text(); })
        .ReadOnly("bytes", [](TextAsset& t) { return Bytes(t.bytes()); });

    Define<platform::Sprite>(binder, ClassKind::Class, "", "Sprite")
        .BaseName("Object")
        .ReadOnly("name", [](platform::Sprite& s) { return s.name(); })
        .ReadOnly("texture", [](platform::Sprite& s) { return s.texture().get(); })
        .ReadOnly("rect", [](platform::Sprite& s) { return s.rect(); });

    // Frequency and channels are constants of the class and so read the same for every clip.
    // Length and sample count come from the clip itself, the count as a double because that is how
    // it is handed to scripts.
    Define<platform::AudioClip>(binder, ClassKind::Class, "", "AudioClip")
        .BaseName("Object")
        .ReadOnly("name", [](platform::AudioClip& c) { return c.name(); })
        .ReadOnly("length", [](platform::AudioClip& c) { return c.lengthSeconds(); })
        .ReadOnly("samples", [](platform::AudioClip& c) { return static_cast<double>(c.frames()); })
        .ReadOnly("frequency", [](platform::AudioClip&) { return platform::AudioClip::kFrequency; })
        .ReadOnly("channels", [](platform::AudioClip&) { return platform::AudioClip::kChannels; });

    // A prefab: scripts make scene objects from it.
    Define<ObjectTemplate>(binder, ClassKind::Class, "", "ObjectTemplate")
        .BaseName("Object")
        .ReadOnly("name", [](ObjectTemplate& t) { return t.name(); })
        .Method("Instantiate", [](ObjectTemplate& t, GameObject* parent) -> GameObject* {
            // Without an engine there is no scene to put the copy in, so this throws, unlike
            // GameObject.Find, which returns nil then. A nil parent is passed on as a null
            // pointer.
            platform::Engine* engine = platform::Engine::Current();
            if (!engine) throw platform::StateError("prefabs are instantiated in a running engine");
            return &t.Instantiate(engine->scene(), parent);
        });
}

// Indexes start at 0: with three children, 0 to 2 are valid, while 3 and -1 give nil. The negative
// test must come before the cast to size_t, which would turn -1 into a huge index.
Transform* ChildTransform(Transform& t, int index) {
    GameObject* g = t.gameObject();
    if (!g || index < 0 || index >= static_cast<int>(g->children().size())) return nullptr;
    return &g->children()[static_cast<std::size_t>(index)]->transform();
}

// Where a transform sits and turns, and its place among its siblings. World
// space leaves parents' rotations out, as Transform does.
void AddTransformPlacement(ClassBuilder<Transform>& transform) {
    // A transform can lack a game object, so the hierarchy members test for one: the child count
    // and sibling index then read 0, GetChild gives nil, and the calls that change order or parent
    // do nothing.
    transform
        .Property("position", [](Transform& t) { return t.position(); }, [](Transform& t, Vector3 p) { t.SetPosition(p); })
        .Property("localRotation", [](Transform& t) { return t.localRotation(); },
                  [](Transform& t, platform::Quaternion q) { t.SetLocalRotation(q); })
        .ReadOnly("lossyScale", [](Transform& t) { return t.lossyScale(); })
        .ReadOnly("childCount", [](Transform& t) { return t.gameObject() ? static_cast<int>(t.gameObject()->children().size()) : 0; })
        .ReadOnly("root", [](Transform& t) -> Transform* {
            // Climbs parent links until an object has none. An object already at the top returns
            // its own transform, and so does a transform without a game object.
            GameObject* g = t.gameObject();
            while (g && g->parent()) g = g->parent();
            return g ? &g->transform() : &t;
        })
        .Method("GetChild", &ChildTransform)
        .Method("SetParent", [](Transform& t, Transform* parent, std::optional<bool> worldPositionStays) {
            GameObject* g = t.gameObject();
            if (!g) return;
            // The world position is read before the parent changes, since it depends on the
            // parent. At unit scale, a child at x 12 moved under a parent at x 5 ends with local x
            // 7 and stays where it was. Passing false skips the write back, so the old local
            // position counts from the new parent. Rotation and scale are not restored in either
            // case.
            const Vector3 world = t.position();
            g->SetParent(parent ? parent->gameObject() : nullptr);
            if (worldPositionStays.value_or(true)) g->transform().SetPosition(world);
        })
        .Method("GetSiblingIndex", [](Transform& t) { return t.gameObject() ? t.gameObject()->siblingIndex() : 0; })
        .Method("SetSiblingIndex", [](Transform& t, int index) { if (t.gameObject()) t.gameObject()->SetSiblingIndex(index); })
        .Method("SetAsFirstSibling", [](Transform& t) { if (t.gameObject()) t.gameObject()->SetAsFirstSibling(); })
        .Method("SetAsLastSibling", [](Transform& t) { if (t.gameObject()) t.gameObject()->SetAsLastSibling(); })
        .Method("Translate", [](Transform& t, Vector3 by, std::optional<int> space) { t.Translate(by, space.value_or(1) == 0); })
        .Method("Rotate", [](Transform& t, Vector3 eulerDegrees) { t.Rotate(eulerDegrees); })
        .Method("LookAt", [](Transform& t, Transform* target) { t.LookAt(Required(target, "transform").position()); })
        .Method("LookAt", [](Transform& t, Vector3 worldPoint) { t.LookAt(worldPoint); })
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

}  // namespace

void RegisterPlatformSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterAssets(binder);
    Define<GameObject>(binder, ClassKind::Class, "", "GameObject")
        .BaseName("Object")
        .Property("name", [](GameObject& g) { return g.name(); }, [](GameObject& g, std::string n) { g.setName(std::move(n)); })
        .ReadOnly("activeSelf", [](GameObject& g) { return g.activeSelf(); })
        .ReadOnly("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); })
        .ReadOnly("transform", [](GameObject& g) { return &g.transform(); })
        .ReadOnly("parent", [](GameObject& g) { return g.parent(); })
        .ReadOnly("childCount", [](GameObject& g) { return static_cast<int>(g.children().size()); })
        .Method("SetActive", [](GameObject& g, bool active) { g.SetActive(active); })
        .Method("SetParent", [](GameObject& g, GameObject* parent) { g.SetParent(parent); })
        .Method("GetChild", [](GameObject& g, int index) -> GameObject* {
            if (index < 0 || index >= static_cast<int>(g.children().size())) return nullptr;
            return g.children()[static_cast<std::size_t>(index)].get();
        })
        .Method("GetComponent", [](GameObject& g, std::string type) { return g.GetComponent(type); })
        .Method("AddComponent", [](GameObject& g, std::string type) { return g.AddComponent(type); })
        .Function("Find", [](std::string name) -> GameObject* {
            // No running engine and no matching object look the same to the script: both give nil.
            platform::Engine* engine = platform::Engine::Current();
            return engine ? engine->scene().Find(name) : nullptr;
        })
        .Function("Destroy", [](GameObject* g) {
            // Removal goes through the engine, and a nil object or a missing engine makes the call
            // do nothing.
            if (platform::Engine* engine = platform::Engine::Current(); engine && g) engine->Destroy(*g);
        });

    // The name a script reads is that of the owning game object; the component's own name is used
    // only while it has no owner.
    Define<Component>(binder, ClassKind::ComponentClass, "", "Component")
        .BaseName("Object")
        .ReadOnly("gameObject", [](Component& c) { return c.gameObject(); })
        .ReadOnly("transform", [](Component& c) { return &c.transform(); })
        .ReadOnly("name", [](Component& c) { return c.gameObject() ? c.gameObject()->name() : c.name(); })
        .Property("enabled", [](Component& c) { return c.enabled(); }, [](Component& c, bool e) { c.setEnabled(e); });

    // The builder is kept in a variable so AddTransformPlacement can add to this same class
    // definition below.
    auto transform = Define<Transform>(binder, ClassKind::ComponentClass, "", "Transform");
    transform
        .BaseName("Component")
        .Field("localPosition", &Transform::localPosition)
        .Field("localEulerAngles", &Transform::localEulerAngles)
        .Field("localScale", &Transform::localScale)
        .ReadOnly("parent", [](Transform& t) -> Transform* {
            GameObject* parent = t.gameObject() ? t.gameObject()->parent() : nullptr;
            return parent ? &parent->transform() : nullptr;
        })
        .Method("Find", [](Transform& t, std::string path) -> Transform* {
            // The path is searched from this transform's own object, and a miss gives nil.
            GameObject* found = t.gameObject() ? t.gameObject()->FindChild(path) : nullptr;
            return found ? &found->transform() : nullptr;
        });
    AddTransformPlacement(transform);
    // These numbers must match Translate, which compares its space argument with 0. World
    // therefore moves in world space, while Self or a missing argument, taken as 1, moves in local
    // space.
    DefineEnum(binder, "", "Space", {{"World", 0}, {"Self", 1}});

    // Takes the general transform members from its base by name and adds only the layout fields.
    Define<RectTransform>(binder, ClassKind::ComponentClass, "", "RectTransform")
        .BaseName("Transform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace quarnel::binding
