/*
 * Keeps pools by name and passes requests on to them: Get takes an object from the named pool,
 * Release puts one back. A pool must be created before either call, otherwise the call is logged
 * and has no effect. The pools made here share one root object in the scene.
 */
#include "framework/ObjectPoolManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace quarnel {

platform::GameObject& ObjectPoolManager::PoolRootObject() {
    // The handle is also empty after the root has been destroyed, so a new root is made then.
    if (!poolRootObject_) {
        platform::GameObject& root = gameObject()->scene()->CreateObject("ObjectPool", gameObject());
        root.transform().localScale = {1, 1, 1};
        root.transform().localPosition = {0, 0, 0};
        poolRootObject_ = &root;
    }
    return *poolRootObject_;
}

std::shared_ptr<ObjectPool> ObjectPoolManager::CreatePool(const std::string& poolName, platform::GameObject& poolObject) {
    auto pool = std::make_shared<ObjectPool>(poolName, poolObject, PoolRootObject());
    m_ObjectPools[poolName] = pool;
    return pool;
}

std::shared_ptr<ObjectPool> ObjectPoolManager::GetPool(const std::string& poolName) {
    auto it = m_ObjectPools.find(poolName);
    return it == m_ObjectPools.end() ? nullptr : it->second;
}

platform::GameObject* ObjectPoolManager::Get(const std::string& poolName) {
    std::shared_ptr<ObjectPool> pool = GetPool(poolName);
    if (!pool) {
        platform::Log::Error("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    platform::GameObject* result = pool->NextAvailableObject();
    // A null result here means that the pool's template or root is gone; an empty stack alone
    // leads to a new copy.
    if (!result) platform::Log::Warning("No object available in pool. Consider setting fixedSize to false.: " + poolName);
    return result;
}

void ObjectPoolManager::Release(const std::string& poolName, platform::GameObject& po) {
    std::shared_ptr<ObjectPool> pool = GetPool(poolName);
    if (!pool) {
        platform::Log::Warning("No pool available with name: " + poolName);
        return;
    }
    pool->ReturnObjectToPool(po);
}

void ObjectPoolManager::DestroyPool(const std::string& poolName) {
    auto it = m_ObjectPools.find(poolName);
    if (it == m_ObjectPools.end()) return;
    // Destroy must be called explicitly: a script may still share the pool, so erasing the entry
    // need not end its life, and the pool has no destructor that removes its scene objects.
    it->second->Destroy();
    m_ObjectPools.erase(it);
}

}  // namespace quarnel
