/*
 * Owns the root objects and takes components through Awake, OnEnable, Start, OnDisable and
 * OnDestroy. Flags on each component record how far it has come, so walking over it again does not
 * repeat Awake or Start, and OnEnable and OnDisable alternate. Enabling queues a component in
 * pendingStarts_, and RunPendingStarts calls Start later. While building_ is above zero,
 * activation is held back until EndBuild. Callbacks go through CallSafely, so one that throws is
 * logged and the walk goes on.
 */
#include "platform/scene/Scene.h"

#include "platform/core/Error.h"
#include "platform/scene/SafeCall.h"

#include <algorithm>

namespace quarnel::platform {

// Destroying the objects here, while all members still exist, lets OnDisable and OnDestroy run
// against a working scene.
Scene::~Scene() { Clear(false); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name), this);
    // The reference is taken before the pointer is moved away; the object itself stays at the same
    // address.
    GameObject& created = *object;
    created.AttachTo(parent, std::move(object));
    return created;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) { roots_.push_back(std::move(object)); }

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) throw StateError("\"" + object->name() + "\" is not a root object");
    std::unique_ptr<GameObject> taken = std::move(*it);
    roots_.erase(it);
    return taken;
}

namespace {

GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (const auto& object : list) {
        if (object->name() == name) return object.get();
        if (GameObject* found = object->FindDescendant(name)) return found;
    }
    return nullptr;
}

void Visit(GameObject& object, const std::function<void(GameObject&)>& visit) {
    visit(object);
    // Index loop: a visit may add children.
    for (std::size_t i = 0; i < object.children().size(); ++i) Visit(*object.children()[i], visit);
}


}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindIn(roots_, name); }

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) Visit(*roots_[i], visit);
}

void Scene::OnComponentAdded(Component& component) {
    // Returning here leaves awakened_ false, so Activate calls Awake once the object becomes
    // active.
    if (building_ || !component.gameObject()->activeInHierarchy()) return;
    // Set before the call, so that an Awake which switches its object off and on does not run
    // Awake a second time.
    component.awakened_ = true;
    CallSafely(component, "Awake", [&] { component.Awake(); });
    if (component.enabled()) EnableComponent(component);
}

void Scene::EnableComponent(Component& component) {
    if (component.enableCalled_) return;
    component.enableCalled_ = true;
    CallSafely(component, "OnEnable", [&] { component.OnEnable(); });
    // Being enabled, disabled and enabled again before the next run queues a component twice. The
    // second entry is skipped because started_ is set by then.
    if (!component.started_) pendingStarts_.emplace_back(&component);
}

void Scene::DisableComponent(Component& component) {
    if (!component.enableCalled_) return;
    component.enableCalled_ = false;
    CallSafely(component, "OnDisable", [&] { component.OnDisable(); });
}

void Scene::Activate(GameObject& object) {
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awakened_) {
            c.awakened_ = true;
            CallSafely(c, "Awake", [&] { c.Awake(); });
        }
        // The active state is asked for again on each pass, because an earlier callback may have
        // switched the object off.
        if (c.enabled() && object.activeInHierarchy()) EnableComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeSelf() && object.activeInHierarchy()) Activate(child);
    }
}

void Scene::Deactivate(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) DisableComponent(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        // A child that is itself inactive was disabled when it was switched off, so its subtree
        // needs no visit.
        if (child.activeSelf()) Deactivate(child);
    }
}

void Scene::EndBuild(GameObject& root) {
    // Only the call that brings the count to zero activates, and a root under an inactive parent
    // waits until that parent is switched on.
    if (--building_ == 0 && root.activeInHierarchy()) Activate(root);
}

void Scene::RunPendingStarts() {
    std::vector<Ref<Component>> pending;
    // The queue is emptied first, so components enabled by a Start land in the new queue and wait
    // for the next run, and this loop's vector does not change under it.
    pending.swap(pendingStarts_);
    for (auto& ref : pending) {
        Component* c = ref.get();
        // Disabled again before its first frame: Start waits for the next enable.
        if (!c || c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        CallSafely(*c, "Start", [&] { c->Start(); });
    }
}

namespace {

void CollectFrom(const GameObject& object, std::vector<Ref<Component>>& out) {
    // An inactive object hides its whole subtree. As the walk starts at the roots, checking
    // activeSelf at each level amounts to activeInHierarchy.
    if (!object.activeSelf()) return;
    for (const auto& c : object.components()) {
        if (c->enabled()) out.emplace_back(c.get());
    }
    for (const auto& child : object.children()) CollectFrom(*child, out);
}

}  // namespace

void Scene::CollectActiveComponents(std::vector<Ref<Component>>& out) const {
    out.clear();
    for (const auto& root : roots_) CollectFrom(*root, out);
}

// Works in two passes. The first clones the tree and records each original with its copy; the
// second remaps references, which has to wait because a component may point to an object cloned
// after it.
GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    ReferenceMap map;
    std::vector<Component*> copies;
    BeginBuild();
    std::function<std::unique_ptr<GameObject>(const GameObject&)> clone = [&](const GameObject& from) {
        auto copy = std::make_unique<GameObject>(from.name(), this);
        map.Add(&from, copy.get());
        // Inside the build this changes only the flag and triggers no callbacks.
        copy->SetActive(from.activeSelf());
        copy->setDontDestroyOnLoad(from.dontDestroyOnLoad());
        auto transform = from.components_.front()->Clone();
        transform->gameObject_ = copy.get();
        transform->awakened_ = true;
        map.Add(from.components_.front().get(), transform.get());
        copies.push_back(transform.get());
        // Replaces the Transform that the constructor made, keeping the clone in the first slot,
        // where transform() looks.
        copy->components_.front() = std::move(transform);
        for (std::size_t i = 1; i < from.components_.size(); ++i) {
            auto component = from.components_[i]->Clone();
            map.Add(from.components_[i].get(), component.get());
            copies.push_back(component.get());
            component->gameObject_ = copy.get();
            // Added directly to the list, bypassing AddComponent, so that no callback sees a
            // component whose references still point into the original.
            copy->components_.push_back(std::move(component));
        }
        for (const auto& child : from.children_) {
            std::unique_ptr<GameObject> childCopy = clone(*child);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
        return copy;
    };
    std::unique_ptr<GameObject> root = clone(original);
    for (Component* c : copies) c->RemapReferences(map);
    GameObject& placed = *root;
    placed.AttachTo(parent, std::move(root));
    EndBuild(placed);
    return placed;
}

void Scene::DestroyComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        DisableComponent(c);
        // A component that was never awakened gets no OnDestroy. The components stay in the list
        // here and are freed with their object.
        if (c.awakened_) CallSafely(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void Scene::DestroyImmediate(GameObject& object) {
    // A snapshot is needed because each destroyed child leaves children_. Refs are used since a
    // callback may destroy a sibling before its turn.
    std::vector<Ref<GameObject>> children;
    for (const auto& child : object.children_) children.emplace_back(child.get());
    for (auto& child : children) {
        if (GameObject* c = child.get()) DestroyImmediate(*c);
    }
    Ref<GameObject> self(&object);
    DestroyComponents(object);
    if (GameObject* still = self.get()) still->DetachFromParent().reset();
}

void Scene::DestroyImmediate(Component& component) {
    GameObject* owner = component.gameObject();
    if (!owner) return;
    // Other code relies on the first component being a transform; it goes only with its object.
    if (&component == &owner->transform()) throw ArgumentError("a transform cannot be destroyed on its own");
    DisableComponent(component);
    if (component.awakened_) CallSafely(component, "OnDestroy", [&] { component.OnDestroy(); });
    auto& list = owner->components_;
    // Searched for after the callbacks, since those may have added or removed components and
    // shifted positions.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

// Only a root's own flag counts: a child marked to be kept is still destroyed with an unmarked
// root.
void Scene::Clear(bool keepDontDestroyOnLoad) {
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : roots_) {
        if (!keepDontDestroyOnLoad || !root->dontDestroyOnLoad()) doomed.emplace_back(root.get());
    }
    for (auto& ref : doomed) {
        if (GameObject* o = ref.get()) DestroyImmediate(*o);
    }
}

}  // namespace quarnel::platform
