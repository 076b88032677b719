#include "binder/ClassBuilder.h"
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
        .ReadOnly("name", [](TextAsset& t) { return t.name(); })
        .ReadOnly("text", [](TextAsset& t) { return t.text(); })
        .ReadOnly("bytes", [](TextAsset& t) { return Bytes(t.bytes()); });

    Define<platform::Sprite>(binder, ClassKind::Class, "", "Sprite")
        .ReadOnly("name", [](platform::Sprite& s) { return s.name(); })
        .ReadOnly("texture", [](platform::Sprite& s) { return s.texture().get(); })
        .ReadOnly("rect", [](platform::Sprite& s) { return s.rect(); });

    Define<platform::AudioClip>(binder, ClassKind::Class, "", "AudioClip")
        .ReadOnly("name", [](platform::AudioClip& c) { return c.name(); })
        .ReadOnly("length", [](platform::AudioClip& c) { return c.lengthSeconds(); })
        .ReadOnly("samples", [](platform::AudioClip& c) { return static_cast<double>(c.frames()); })
        .ReadOnly("frequency", [](platform::AudioClip&) { return platform::AudioClip::kFrequency; })
        .ReadOnly("channels", [](platform::AudioClip&) { return platform::AudioClip::kChannels; });

    // A prefab: scripts make scene objects from it.
    Define<ObjectTemplate>(binder, ClassKind::Class, "", "ObjectTemplate")
        .ReadOnly("name", [](ObjectTemplate& t) { return t.name(); })
        .Method("Instantiate", [](ObjectTemplate& t, GameObject* parent) -> GameObject* {
            platform::Engine* engine = platform::Engine::Current();
            if (!engine) throw platform::StateError("prefabs are instantiated in a running engine");
            return &t.Instantiate(engine->scene(), parent);
        });
}

}  // namespace

void RegisterPlatformSurface(Binder& binder) {
    RegisterAssets(binder);
    Define<GameObject>(binder, ClassKind::Class, "", "GameObject")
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
            platform::Engine* engine = platform::Engine::Current();
            return engine ? engine->scene().Find(name) : nullptr;
        })
        .Function("Destroy", [](GameObject* g) {
            if (platform::Engine* engine = platform::Engine::Current(); engine && g) engine->Destroy(*g);
        });

    Define<Component>(binder, ClassKind::ComponentClass, "", "Component")
        .ReadOnly("gameObject", [](Component& c) { return c.gameObject(); })
        .ReadOnly("transform", [](Component& c) { return &c.transform(); })
        .ReadOnly("name", [](Component& c) { return c.gameObject() ? c.gameObject()->name() : c.name(); })
        .Property("enabled", [](Component& c) { return c.enabled(); }, [](Component& c, bool e) { c.setEnabled(e); });

    Define<Transform>(binder, ClassKind::ComponentClass, "", "Transform")
        .BaseName("Component")
        .Field("localPosition", &Transform::localPosition)
        .Field("localEulerAngles", &Transform::localEulerAngles)
        .Field("localScale", &Transform::localScale)
        .ReadOnly("position", [](Transform& t) { return t.position(); })
        .ReadOnly("parent", [](Transform& t) -> Transform* {
            GameObject* parent = t.gameObject() ? t.gameObject()->parent() : nullptr;
            return parent ? &parent->transform() : nullptr;
        })
        .Method("Find", [](Transform& t, std::string path) -> Transform* {
            GameObject* found = t.gameObject() ? t.gameObject()->FindChild(path) : nullptr;
            return found ? &found->transform() : nullptr;
        });

    Define<RectTransform>(binder, ClassKind::ComponentClass, "", "RectTransform")
        .BaseName("Transform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace quarnel::binding
