#pragma once

#include "binder/ClassInfo.h"
#include "binder/StateLife.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quarnel::binding {

// A host object as the scripts hold it: engine objects by weak handle (a
// destroyed one resolves to nothing), values by shared ownership.
struct Box {
    const ClassInfo* cls = nullptr;
    bool engine = false;
    platform::ObjectHandle handle;
    std::shared_ptr<void> value;
    void* raw = nullptr;

    platform::Object* object() const { return engine ? platform::Object::Resolve(handle) : nullptr; }
    bool alive() const { return engine ? object() != nullptr : raw != nullptr; }
};

// The class registry and object translation of one Lua state. Created with
// the state, destroyed before it is closed; references taken from the state
// read as absent from then on.
class Binder {
public:
    explicit Binder(lua_State* L);
    ~Binder();
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

    static Binder& Of(lua_State* L);
    static Binder* Find(lua_State* L);

    lua_State* state() const { return life_->L; }
    const StateLifePtr& life() const { return life_; }

    ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    // Classes added while a scope lives are stamped with its subsystem; an
    // inner scope overrides an outer one until it ends.
    class SubsystemScope {
    public:
        SubsystemScope(Binder& binder, std::string subsystem);
        ~SubsystemScope();
        SubsystemScope(const SubsystemScope&) = delete;
        SubsystemScope& operator=(const SubsystemScope&) = delete;

    private:
        Binder& binder_;
        std::string outer_;
    };

    const ClassInfo* Find(std::type_index type) const;
    const ClassInfo* FindByName(std::string_view fullName) const;
    // Find and FindByName that register the on-first-use group when it holds the class.
    const ClassInfo* Require(std::type_index type);
    const ClassInfo* RequireByName(std::string_view fullName);
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
    // Builds the script tables of every class added since the last call.
    void Publish();

    // The on-first-use group: the classes `define` adds are held back, out of
    // the registry and the state, until a script reads one of their global
    // names (a hook on the global table's misses), RequireByName names one or
    // the host pushes one. Then the whole group is registered and published,
    // and the hook leaves the global table. A script that replaces the global
    // table's metatable loses the name trigger; the other two still work.
    void StageFirstUse(const std::function<void(Binder&)>& define);
    // Registers and publishes the held-back group; false when none is held.
    bool RegisterFirstUse();
    bool firstUsePending() const { return !staged_.empty(); }

    // What a script author chasing leaks looks at.
    struct Counts {
        std::size_t liveObjects = 0;        // host objects and values held by the state
        std::size_t releasedLastStep = 0;   // references freed by the last CollectReferences
        std::size_t releasedTotal = 0;
    };
    const Counts& counts() const { return counts_; }

    // Host object translation.
    void PushObject(lua_State* L, platform::Object* object, const ClassInfo* staticClass);
    void PushValue(lua_State* L, std::shared_ptr<void> value, void* raw, const ClassInfo* cls);
    // Gives the table on top of the stack the metatable of the table-value
    // class registered for `type`; a plain table stays plain without one.
    static void SetValueMetatable(lua_State* L, std::type_index type);
    // The host box at `index`, or nullptr for any other value.
    static Box* ToBox(lua_State* L, int index);
    // The object in `box` seen as `target` (a base or the class itself), or nullptr.
    static void* CastValue(const Box& box, const ClassInfo* target);

    // Pushes the traceback function used as the message handler of host calls.
    void PushTraceback(lua_State* L) const;
    // Frees references released by the host since the last step.
    void CollectReferences();

    // The one error funnel: runs `body` and turns a host exception into a
    // script error raised after the exception is gone.
    static int Guarded(lua_State* L, const char* where, const std::function<int()>& body);

private:
    void PublishClass(ClassInfo& info);
    void PushNamespaceSlot(lua_State* L, const std::string& path);
    void InstallGlobalHook();
    void RemoveGlobalHook();
    static int Dispatch(lua_State* L);
    static int GlobalMiss(lua_State* L);
    static int CollectBox(lua_State* L);

    StateLifePtr life_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::type_index, const ClassInfo*> byType_;
    std::size_t published_ = 0;
    std::vector<std::unique_ptr<ClassInfo>> staged_;
    bool staging_ = false;
    int globalHookRef_ = LUA_NOREF;
    Counts counts_;
    std::string subsystem_;
    int tracebackRef_ = LUA_NOREF;
    int objectCacheRef_ = LUA_NOREF;
    int eqRef_ = LUA_NOREF;
    int gcRef_ = LUA_NOREF;
    int tostringRef_ = LUA_NOREF;
};

}  // namespace quarnel::binding
