/*
 * Hands out copies of a hidden template and takes them back onto a stack, so the object returned
 * last is reused first. A new copy is made only when the stack has no live object left. Objects
 * that are handed out are not tracked: Destroy reaches the stacked ones and the template only.
 */
#include "framework/ObjectPool.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

namespace quarnel {
namespace {

void DestroyObject(platform::GameObject& object) {
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->Destroy(object);
    } else {
        object.scene()->DestroyImmediate(object);
    }
}

}  // namespace

ObjectPool::ObjectPool(std::string name, platform::GameObject& poolObjectPrefab, platform::GameObject& pool)
    : poolName(std::move(name)), poolRoot(&pool) {
    poolObjectPrefab.setName(poolName);
    platform::GameObject& copy = pool.scene()->Instantiate(poolObjectPrefab, &pool);
    copy.setName(poolName);
    copy.SetActive(false);
    poolObject = &copy;
}

platform::GameObject* ObjectPool::NextAvailableObject() {
    platform::GameObject* po = nullptr;
    while (!po && !pooledObjects.empty()) {
        // A stacked object may have been destroyed elsewhere, which leaves its handle empty; such
        // entries are dropped until a live one turns up.
        po = pooledObjects.back().get();
        pooledObjects.pop_back();
    }
    if (!po) {
        if (!poolObject || !poolRoot) return nullptr;
        po = &poolObject->scene()->Instantiate(*poolObject, poolRoot.get());
    }
    po->setName(poolName);
    po->SetActive(true);
    return po;
}

void ObjectPool::ReturnObjectToPool(platform::GameObject& po) {
    // The number is the stack height after the return: with two objects waiting in "Coin", the
    // next becomes "Coin_Pool_3".
    po.setName(poolName + "_Pool_" + std::to_string(pooledObjects.size() + 1));
    if (poolRoot) po.SetParent(poolRoot.get());
    po.SetActive(false);
    pooledObjects.emplace_back(&po);
}

void ObjectPool::Destroy() {
    for (auto& ref : pooledObjects) {
        if (ref) DestroyObject(*ref);
    }
    pooledObjects.clear();
    if (poolObject) DestroyObject(*poolObject);
}

}  // namespace quarnel
