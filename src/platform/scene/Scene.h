#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// The tree of scene objects. Owns the roots; drives the lifecycle calls that
// follow from adding, enabling, activating and destroying.
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Depth first over every object; exact name, first match wins.
    GameObject* Find(std::string_view name) const;
    // Scene order: depth first, parents before children, siblings in order.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;

    // Deep copy of `original` (components by value, references inside the copy
    // remapped), placed under `parent` or at the root.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Destroys now: OnDisable and OnDestroy, children before parents. For
    // tests, tools and the engine's end-of-frame pass.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Destroys every root object except those kept across loads.
    void Clear(bool keepDontDestroyOnLoad);

    // While building a tree from a file, lifecycle calls wait for Activate.
    void BeginBuild() { ++building_; }
    void EndBuild(GameObject& root);
    void AbortBuild() { --building_; }

    // Start for components enabled since the last frame, before their first Update.
    void RunPendingStarts();
    // Every enabled component of every active object, in scene order.
    void CollectActiveComponents(std::vector<Ref<Component>>& out) const;

private:
    friend class GameObject;
    friend class Component;
    void AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);
    void OnComponentAdded(Component& component);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyComponents(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<Component>> pendingStarts_;
    int building_ = 0;
};

}  // namespace quarnel::platform
