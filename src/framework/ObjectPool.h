#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

namespace quarnel {

// Reusable copies of one template scene object. Returned objects wait,
// hidden, under the pool's root object.
class ObjectPool {
public:
    // Names `poolObjectPrefab` after the pool and keeps an inactive copy of
    // it under `pool` as the template.
    ObjectPool(std::string poolName, platform::GameObject& poolObjectPrefab, platform::GameObject& pool);

    // A stacked object, or a new copy of the template; named after the pool and
    // active. nullptr when the template is gone.
    platform::GameObject* NextAvailableObject();
    void ReturnObjectToPool(platform::GameObject& po);
    // Destroys every stacked object, then the template.
    void Destroy();

    const std::string& name() const { return poolName; }
    std::size_t available() const { return pooledObjects.size(); }

private:
    std::string poolName;
    platform::Ref<platform::GameObject> poolRoot;
    platform::Ref<platform::GameObject> poolObject;
    std::vector<platform::Ref<platform::GameObject>> pooledObjects;
};

}  // namespace quarnel
