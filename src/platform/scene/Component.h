#pragma once

#include "platform/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace quarnel::platform {

class GameObject;
class Transform;

// Maps originals to copies while an object tree is instantiated, so that
// references inside the copied tree point into the copy.
class ReferenceMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of `original` when it lies inside the copied tree, else itself.
    Object* Remap(Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// A behaviour attached to a scene object. The engine drives the lifecycle:
// Awake -> OnEnable -> Start -> Update / LateUpdate / FixedUpdate -> OnDisable -> OnDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;

    // Scene and prefab files: fields of this component, by name.
    virtual void ReadFields(const nlohmann::json& fields);
    virtual void WriteFields(nlohmann::json& fields) const;
    // Called on the copy after an instantiate, to point references into the copy.
    virtual void RemapReferences(const ReferenceMap& map);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Start has run: only then does the frame loop call Update and the others.
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
};

// Gives a component its type name and copy-based cloning.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::string_view TypeName() const override { return Derived::kTypeName; }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace quarnel::platform
