#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

class Scene;

// A node of the scene tree. Owns its children and components; its Transform
// (or RectTransform) is always the first component.
class GameObject final : public Object {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    Scene* scene() const { return scene_; }
    Transform& transform() const;
    // Replaces the plain Transform with a RectTransform keeping its values.
    RectTransform& UseRectTransform();

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // nullptr moves the object to the scene root. Keeps local values.
    void SetParent(GameObject* newParent);
    int siblingIndex() const;
    // Moves the object among its siblings (the scene's roots for a root);
    // an index past the end makes it the last.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void setDontDestroyOnLoad(bool keep) { dontDestroyOnLoad_ = keep; }

    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Registered type name, as in scene files.
    Component* AddComponent(std::string_view typeName);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    // The nearest at or above this object, inactive ones included.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    Component* GetComponent(std::string_view typeName) const;

    // A direct child by name, or a path of names separated by "/".
    GameObject* FindChild(std::string_view path) const;
    // The path FindChild takes from here to `descendant` ("" for this object
    // itself); nullopt when it lies elsewhere.
    std::optional<std::string> PathTo(const GameObject* descendant) const;
    // Depth first through all descendants; exact name, first match wins.
    GameObject* FindDescendant(std::string_view name) const;

private:
    friend class Scene;
    friend class Component;
    std::unique_ptr<GameObject> DetachFromParent();
    void AttachTo(GameObject* newParent, std::unique_ptr<GameObject> self);
    void PropagateActive(bool wasActive);

    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
};

}  // namespace quarnel::platform
