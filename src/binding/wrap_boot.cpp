/*
 * Makes the boot objects and the framework's managers usable from scripts, along with the base
 * classes they name as parents. Managers are registered as component classes that chain up by name
 * from Manager to Base to Component. Work that ends in a script call, such as timers, thread
 * events and panels, is wrapped so that a C++ callback holds the script function and calls it
 * later. RegisterFrameworkBaseSurface supplies the parents, and RegisterBootSurface the classes
 * built on them, including those of the three helper functions, which run inside its subsystem
 * scope.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "boot/GameManager.h"
#include "boot/LuaBehaviour.h"
#include "boot/PanelManager.h"
#include "framework/Base.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/ThreadManager.h"
#include "framework/TimerManager.h"

namespace quarnel::binding {

using platform::GameObject;

namespace {

// A progress value reads as a string or a number; none reads as nil.
ScriptValue ParamValue(const NotiData::Param& param) {
    // get_if returns null when the variant holds another alternative, so each test falls through
    // to the next. The kind is kept: the text "12" stays a string and 12.0 becomes a number.
    if (const auto* text = std::get_if<std::string>(&param)) return ScriptValue(*text);
    if (const auto* number = std::get_if<double>(&param)) return ScriptValue(*number);
    return {};
}

void RegisterTimerSurface(Binder& binder) {
    // The script field "delete" is bound to the member deleted, because delete is a reserved word
    // in C++ and cannot name a member.
    Define<TimerInfo>(binder, ClassKind::Class, "Quarnel", "TimerInfo")
        .NewWith([](LuaFunctionRef timerUpdate) {
            // The lambda keeps its own copy of the function reference, so the script function
            // stays held for as long as the TimerInfo holds its callback. It is called without
            // arguments, so a script that needs its timer there must capture it.
            return std::make_shared<TimerInfo>([timerUpdate] { timerUpdate.Call(); });
        })
        .Field("tick", &TimerInfo::tick)
        .Field("stop", &TimerInfo::stop)
        .Field("delete", &TimerInfo::deleted);
    Define<TimerManager>(binder, ClassKind::ComponentClass, "Quarnel", "TimerManager")
        .BaseName("Manager")
        .Method("StartTimer", &TimerManager::StartTimer)
        .Method("StopTimer", &TimerManager::StopTimer)
        .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
        .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
        .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
        .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent)
        .Field("Interval", &TimerManager::Interval);
}

void RegisterThreadSurface(Binder& binder) {
    // No constructor is registered here: a script receives these objects as the argument of its
    // AddEvent listener. evParam is a variant and goes through ParamValue, which is why it is
    // read-only and not a plain field.
    Define<NotiData>(binder, ClassKind::Class, "Quarnel", "NotiData")
        .Field("evName", &NotiData::evName)
        .ReadOnly("evParam", [](NotiData& data) { return ParamValue(data.evParam); });
    Define<ThreadEvent>(binder, ClassKind::Class, "Quarnel", "ThreadEvent")
        .New<>()
        .Field("Key", &ThreadEvent::Key)
        .Field("evParams", &ThreadEvent::evParams);
    Define<ThreadManager>(binder, ClassKind::ComponentClass, "Quarnel", "ThreadManager")
        .BaseName("Manager")
        .Method("AddEvent", [](ThreadManager& manager, std::shared_ptr<ThreadEvent> event, LuaFunctionRef listener) {
            // The event arrives as a shared pointer, while AddEvent takes the object itself, so
            // Required supplies the reference.
            manager.AddEvent(Required(event.get(), "thread event"), [listener](const NotiData& data) {
                // data is a reference lent for this one call. The script may keep what it is
                // given, so it gets a copy with shared ownership.
                listener.Call(std::make_shared<NotiData>(data));
            });
        });
}

void RegisterSoundSurface(Binder& binder) {
    // The two CanPlay checks are registered with Function, so scripts call them without an
    // instance. The other members go through Method and need the manager object.
    Define<SoundManager>(binder, ClassKind::ComponentClass, "Quarnel", "SoundManager")
        .BaseName("Manager")
        .Method("LoadAudioClip", &SoundManager::LoadAudioClip)
        .Function("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Method("PlayBacksound", &SoundManager::PlayBacksound)
        .Function("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .Method("Play", &SoundManager::Play);
}

}  // namespace

void RegisterFrameworkBaseSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kBootAndScriptHost);
    // BaseName takes the parent as text, so it must match the script name used when that parent
    // was defined, such as "Base" or "Manager" without a namespace.
    Define<Base>(binder, ClassKind::ComponentClass, "", "Base").BaseName("Component");
    Define<Manager>(binder, ClassKind::ComponentClass, "", "Manager").BaseName("Base");
    // A script passes only the message name. The Message built from it is a temporary that lasts
    // until OnMessage returns.
    Define<View>(binder, ClassKind::ComponentClass, "", "View")
        .BaseName("Base")
        .Method("OnMessage", [](View& view, std::string name) { view.OnMessage(Message(std::move(name))); });
}

void RegisterBootSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kBootAndScriptHost);
    Define<LuaBehaviour>(binder, ClassKind::ComponentClass, "Quarnel", "LuaBehaviour")
        .BaseName("View")
        .Method("AddClick", [](LuaBehaviour& b, GameObject* go, LuaFunctionRef f) { b.AddClick(go, std::move(f)); })
        .Method("RemoveClick", [](LuaBehaviour& b, GameObject* go) { b.RemoveClick(go); })
        .Method("ClearClick", &LuaBehaviour::ClearClick);

    Define<GameManager>(binder, ClassKind::ComponentClass, "Quarnel", "GameManager")
        .BaseName("Manager")
        .Method("CheckExtractResource", &GameManager::CheckExtractResource)
        .Method("OnResourceInited", &GameManager::OnResourceInited);

    // Pools are not constructed from here; scripts create them through the CreatePool method of
    // ObjectPoolManager below.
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
            // A missing object makes Release do nothing, unlike ReturnObjectToPool above, which
            // asks for one through Required.
            if (go) m.Release(name, *go);
        });

    // Framework managers the host does not create; scripts or host code add them.
    RegisterTimerSurface(binder);
    RegisterThreadSurface(binder);
    RegisterSoundSurface(binder);
    Define<PanelManager>(binder, ClassKind::ComponentClass, "Quarnel", "PanelManager")
        .BaseName("Manager")
        .Method("CreatePanel", [](PanelManager& manager, std::string name, LuaFunctionRef created) {
            // The address is passed on so that the script gets this very panel; no GameObject is
            // copied here.
            manager.CreatePanel(name, [created](GameObject& panel) { created.Call(&panel); });
        })
        .Method("ClosePanel", [](PanelManager& manager, std::string name) { manager.ClosePanel(name); });
}

}  // namespace quarnel::binding
