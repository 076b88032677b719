/*
 * Moves nodes about the scene tree and keeps their active state and component lists. A node in the
 * tree is owned through its parent's children or the scene's roots, and reparenting takes it out
 * of one list and pushes it onto the other. Steps that can change whether a node is active in the
 * hierarchy sample that state first, make the change, then let PropagateActive compare and call
 * the scene's Activate or Deactivate. Added components are reported to the scene, which decides
 * whether to wake them at once.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Error.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace quarnel::platform {

GameObject::GameObject(std::string name, Scene* scene) : Object(std::move(name)), scene_(scene) {
    // The transform goes in first because transform() casts components_.front() without a check.
    // It is marked awakened by hand, so Scene::Activate skips Awake for it.
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->awakened_ = true;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Left to themselves, members are destroyed in reverse order of declaration, components_
    // before children_. Clearing here lets children go while this object's components still exist.
    children_.clear();
    components_.clear();
}

Transform& GameObject::transform() const { return static_cast<Transform&>(*components_.front()); }

RectTransform& GameObject::UseRectTransform() {
    if (auto* rect = dynamic_cast<RectTransform*>(components_.front().get())) return *rect;
    auto rect = std::make_unique<RectTransform>();
    const Transform& old = transform();
    rect->localPosition = old.localPosition;
    rect->localEulerAngles = old.localEulerAngles;
    rect->localScale = old.localScale;
    rect->gameObject_ = this;
    rect->awakened_ = true;
    RectTransform& result = *rect;
    // The assignment destroys the old Transform, so its values must be copied before this line,
    // and pointers to it are invalid afterwards.
    components_.front() = std::move(rect);
    return result;
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    // The index counts in the list without this object. In [A, B, C], moving A to 2 leaves [B, C]
    // and inserts at 2, giving [B, C, A]. Negative values become 0.
    auto at = static_cast<std::size_t>(std::max(index, 0));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), std::move(self));
}

void GameObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    // The size is one more than the last valid slot once the object has been taken out, and
    // SetSiblingIndex clamps it to the end.
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
}

// The caller must pass the state from before its change, since it cannot be recovered afterwards.
// During a build nothing is sent, because EndBuild activates the finished tree.
void GameObject::PropagateActive(bool wasActive) {
    bool nowActive = activeInHierarchy();
    if (wasActive == nowActive || scene_->building_) return;
    if (nowActive) {
        scene_->Activate(*this);
    } else {
        scene_->Deactivate(*this);
    }
}

// Afterwards the returned pointer is the sole owner, so dropping it destroys the whole subtree.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (!parent_) return scene_->TakeRoot(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void GameObject::AttachTo(GameObject* newParent, std::unique_ptr<GameObject> self) {
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->AddRoot(std::move(self));
    }
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so parenting an object to itself is rejected too.
    // Otherwise the subtree would own itself in a cycle cut off from the roots.
    for (GameObject* a = newParent; a; a = a->parent_) {
        if (a == this) throw ArgumentError("cannot parent \"" + name() + "\" under its own descendant");
    }
    bool wasActive = activeInHierarchy();
    // The argument is evaluated before AttachTo runs, so the detach still sees the old parent_.
    AttachTo(newParent, DetachFromParent());
    PropagateActive(wasActive);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (dynamic_cast<Transform*>(component.get())) {
        throw ArgumentError("\"" + name() + "\" already has a transform");
    }
    // The owner must be set before OnComponentAdded, which asks it whether it is active.
    component->gameObject_ = this;
    Component* added = component.get();
    components_.push_back(std::move(component));
    scene_->OnComponentAdded(*added);
    return added;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    // A RectTransform replaces the first component instead of being appended; the overload taking
    // a component would throw for it.
    if (typeName == RectTransform::kTypeName) return &UseRectTransform();
    return AddComponent(ComponentRegistry::Create(typeName));
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

// Climbs from the descendant and joins the names in reverse: for this/A/B it collects B, A and
// returns "A/B". Running off the top of the tree without meeting this object gives nullopt.
std::optional<std::string> GameObject::PathTo(const GameObject* descendant) const {
    std::vector<std::string_view> names;
    for (; descendant && descendant != this; descendant = descendant->parent()) names.push_back(descendant->name());
    if (!descendant) return std::nullopt;
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += *it;
    }
    return path;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first child with a matching name is taken for good. If two siblings are called "A"
        // and only the second has "B", then "A/B" is not found.
        for (const auto& child : at->children_) {
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return child.get();
        if (GameObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace quarnel::platform
