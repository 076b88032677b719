#include "binder/ClassBuilder.h"
#include "binding/Surface.h"
#include "boot/GameManager.h"
#include "boot/LuaBehaviour.h"
#include "framework/Base.h"
#include "framework/ObjectPoolManager.h"

namespace quarnel::binding {

using platform::GameObject;

void RegisterBootSurface(Binder& binder) {
    Define<Base>(binder, ClassKind::ComponentClass, "", "Base").BaseName("Component");
    Define<Manager>(binder, ClassKind::ComponentClass, "", "Manager").BaseName("Base");
    Define<View>(binder, ClassKind::ComponentClass, "", "View")
        .BaseName("Base")
        .Method("OnMessage", [](View& view, std::string name) { view.OnMessage(Message(std::move(name))); });

    Define<LuaBehaviour>(binder, ClassKind::ComponentClass, "Quarnel", "LuaBehaviour")
        .BaseName("View")
        .Method("AddClick", [](LuaBehaviour& b, GameObject* go, LuaFunctionRef f) { b.AddClick(go, std::move(f)); })
        .Method("RemoveClick", [](LuaBehaviour& b, GameObject* go) { b.RemoveClick(go); })
        .Method("ClearClick", &LuaBehaviour::ClearClick);

    Define<GameManager>(binder, ClassKind::ComponentClass, "Quarnel", "GameManager").BaseName("Manager");

    Define<ObjectPool>(binder, ClassKind::Class, "Quarnel", "ObjectPool")
        .Method("NextAvailableObject", &ObjectPool::NextAvailableObject)
        .Method("ReturnObjectToPool", [](ObjectPool& pool, GameObject* go) {
            pool.ReturnObjectToPool(Required(go, "pooled object"));
        })
        .Method("Destroy", &ObjectPool::Destroy)
        .ReadOnly("poolName", [](ObjectPool& pool) { return pool.name(); });

    Define<ObjectPoolManager>(binder, ClassKind::ComponentClass, "Quarnel", "ObjectPoolManager")
        .BaseName("Manager")
        .Method("CreatePool", [](ObjectPoolManager& m, std::string name, GameObject* prefab) {
            return m.CreatePool(name, Required(prefab, "template object"));
        })
        .Method("DestroyPool", [](ObjectPoolManager& m, std::string name) { m.DestroyPool(name); })
        .Method("GetPool", [](ObjectPoolManager& m, std::string name) { return m.GetPool(name); })
        .Method("Get", [](ObjectPoolManager& m, std::string name) { return m.Get(name); })
        .Method("Release", [](ObjectPoolManager& m, std::string name, GameObject* go) {
            if (go) m.Release(name, *go);
        });

    // Framework managers the host does not create: visible as classes only.
    for (const char* name : {"PanelManager", "SoundManager", "TimerManager", "ThreadManager"}) {
        DefineClassName(binder, ClassKind::ComponentClass, "Quarnel", name, "Manager");
    }
    DefineCallbackType(binder, "System", "Action_NotiData");
}

}  // namespace quarnel::binding
