#pragma once

#include "framework/Base.h"
#include "framework/ObjectPool.h"

#include <map>
#include <memory>
#include <string>

namespace quarnel {

// Named pools of reusable scene objects.
class ObjectPoolManager final : public platform::ComponentOf<ObjectPoolManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "ObjectPoolManager";

    ObjectPoolManager() = default;
    // A copy starts without pools: pools own scene objects of the original.
    ObjectPoolManager(const ObjectPoolManager& other) : ComponentOf(other) {}

    // A scene object "ObjectPool" under this manager's object, made on first use.
    platform::GameObject& PoolRootObject();

    // Replaces any pool of the same name. Pools are shared so that a script
    // may keep one; a destroyed pool hands out nothing.
    std::shared_ptr<ObjectPool> CreatePool(const std::string& poolName, platform::GameObject& poolObject);
    std::shared_ptr<ObjectPool> GetPool(const std::string& poolName);
    platform::GameObject* Get(const std::string& poolName);
    void Release(const std::string& poolName, platform::GameObject& po);
    void DestroyPool(const std::string& poolName);

private:
    platform::Ref<platform::GameObject> poolRootObject_;
    std::map<std::string, std::shared_ptr<ObjectPool>> m_ObjectPools;
};

}  // namespace quarnel
