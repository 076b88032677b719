/*
 * Publishes host classes to a Lua state as global tables and carries calls, property access and
 * objects across the boundary. Classes enter through Add, and Publish turns each into a class
 * table plus, where it has instances, a metatable; their closures hold raw pointers to ClassInfo
 * and OverloadSet, so the registry must outlive script execution. Scripts then arrive through
 * Dispatch or the index functions, which run host code inside Guarded. Classes staged for first
 * use wait outside the registry until a global name, a lookup or a pushed object calls
 * RegisterFirstUse, which removes the global hook before publishing them.
 */
#include "binder/Binder.h"

#include "binder/ScriptError.h"
#include "binder/StackGuard.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <set>
#include <utility>

namespace quarnel::binding {
namespace {

// Registry keys: addresses unique to this library.
char kBinderKey;
// Instance metatables carry their ClassInfo under this key.
char kClassKey;

// Only valid inside a closure that was created with a ClassInfo pointer at this upvalue.
const ClassInfo* ClassOf(lua_State* L, int upvalue) {
    return static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// Used for error text and names: a value that is neither string nor number has no text and reads
// as "?".
std::string KeyText(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string("?");
}

// Lists host objects by class name and other values by Lua type, such as "number, string". The
// result is empty when last is below first.
std::string ArgumentTypes(lua_State* L, int first, int last) {
    std::string types;
    for (int i = first; i <= last; ++i) {
        if (!types.empty()) types += ", ";
        if (Box* box = Binder::ToBox(L, i)) {
            types += box->cls->fullName();
        } else {
            types += luaL_typename(L, i);
        }
    }
    return types;
}

// Index 1 is the receiver of a method, so its arguments start at 2; a static function's start at
// 1. For obj:f(a, b) the stack top is 3, giving 3 - 2 + 1 = 2 arguments.
int CallOverloads(const OverloadSet& set, lua_State* L) {
    const int self = set.method ? 1 : 0;
    const int first = set.method ? 2 : 1;
    const int last = lua_gettop(L);
    // Without the test, a method called with an empty stack would count 0 - 2 + 1 = -1 arguments.
    const int count = last >= first ? last - first + 1 : 0;
    // A lone overload is chosen by argument count alone and the argument types are left to Invoke.
    // With several, the first that accepts the arguments wins, so their order in the set matters.
    if (set.overloads.size() == 1) {
        const Overload& only = *set.overloads.front();
        if (only.AcceptsCount(count)) return only.Invoke(L, self, first);
    } else {
        for (const auto& overload : set.overloads) {
            if (overload->Accepts(L, first, last)) return overload->Invoke(L, self, first);
        }
    }
    throw platform::ArgumentError("no form takes the arguments (" + ArgumentTypes(L, first, last) + ")");
}

// `value[key]` and `value[key] = v` call the class's get_Item and set_Item
// when a form of them takes the key (and value): false when none does.
bool CallIndexer(lua_State* L, const ClassInfo& info, const char* name, int& results) {
    // The search ends at the nearest class that defines the name. If none of its forms fit, the
    // base's forms are not tried.
    for (const ClassInfo* c = &info; c; c = c->base) {
        auto it = c->functions.find(std::string_view(name));
        if (it == c->functions.end()) continue;
        const OverloadSet& set = *it->second;
        const int last = lua_gettop(L);
        for (const auto& overload : set.overloads) {
            if (!overload->Accepts(L, 2, last)) continue;
            // The arguments start at 2: the key for a read, the key and the value for a write.
            // `results` is set only when true is returned.
            results = Binder::Guarded(L, set.qualifiedName.c_str(), [&] { return overload->Invoke(L, 1, 2); });
            return true;
        }
        return false;
    }
    return false;
}

const PropertyInfo* PropertyAt(lua_State* L, const ClassInfo& info, int key) {
    // lua_tolstring would turn a number into a string in its stack slot, and the indexer tried
    // afterwards would then see the wrong key type. Other key types therefore leave here first.
    if (lua_type(L, key) != LUA_TSTRING) return nullptr;
    size_t length = 0;
    const char* text = lua_tolstring(L, key, &length);
    auto it = info.allProperties.find(std::string_view(text, length));
    return it == info.allProperties.end() ? nullptr : it->second;
}

// __index of instances and table values: the class's functions (upvalue 2)
// first, then its properties (`getter` invokes the one found); any other key
// goes to `otherKey`.
template <class Getter, class OtherKey>
int IndexThroughClass(lua_State* L, Getter getter, OtherKey otherKey) {
    // A raw read of the class table, so its own __index is not run. Inherited functions are found
    // too, because publishing copies them into the derived table.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    if (const PropertyInfo* property = PropertyAt(L, *ClassOf(L, 1), 2)) {
        return getter(lua_tostring(L, 2), *property);
    }
    return otherKey();
}

int PushNil(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

// Members and properties first; any other key goes to the class's indexer when it has one.
int InstanceIndex(lua_State* L) {
    // At this point the stack holds the instance at 1 and the key at 2. Passing 3 as the first
    // argument index therefore gives the getter no arguments, and self is 0 for a static property.
    return IndexThroughClass(
        L,
        [L](const char* key, const PropertyInfo& property) {
            const int self = property.isStatic ? 0 : 1;
            return Binder::Guarded(L, key, [&] { return property.getter->Invoke(L, self, 3); });
        },
        [L] {
            int results = 0;
            if (CallIndexer(L, *ClassOf(L, 1), "get_Item", results)) return results;
            // Reading an unknown key gives nil, whereas InstanceNewIndex raises an error when
            // writing one.
            return PushNil(L);
        });
}

// The stack is instance, key, value, so the setter takes its argument from index 3. A declared
// property goes before the indexer, even when it is read-only and the write ends in an error.
int InstanceNewIndex(lua_State* L) {
    const ClassInfo* info = ClassOf(L, 1);
    const PropertyInfo* property = PropertyAt(L, *info, 2);
    int results = 0;
    if (!property && CallIndexer(L, *info, "set_Item", results)) return 0;
    const std::string where = info->fullName() + "." + KeyText(L, 2);
    return Binder::Guarded(L, where.c_str(), [&]() -> int {
        if (!property) throw platform::ArgumentError("no such property");
        if (!property->setter) throw platform::ArgumentError("the property is read-only");
        property->setter->Invoke(L, property->isStatic ? 0 : 1, 3);
        return 0;
    });
}

// Fields of a table value are read raw; only absent keys come here. Its
// properties are computed from the value (the table at index 1).
int TableValueIndex(lua_State* L) {
    // The getter gets no self: the table itself is passed as its first argument, at index 1.
    // Static properties read as nil here and are reached through the class table.
    return IndexThroughClass(L, [L](const char* key, const PropertyInfo& property) {
        if (property.isStatic) {
            lua_pushnil(L);
            return 1;
        }
        return Binder::Guarded(L, key, [&] { return property.getter->Invoke(L, 0, 1); });
    }, [L] { return PushNil(L); });
}

// Lua calls this only for keys the class table lacks, so functions and constants never pass
// through it. An instance property read on the class gives nil, like an unknown name.
int ClassIndex(lua_State* L) {
    const ClassInfo* info = ClassOf(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING) {
        size_t length = 0;
        const char* key = lua_tolstring(L, 2, &length);
        auto it = info->allProperties.find(std::string_view(key, length));
        if (it != info->allProperties.end() && it->second->isStatic) {
            const PropertyInfo& property = *it->second;
            return Binder::Guarded(L, key, [&] { return property.getter->Invoke(L, 0, 3); });
        }
    }
    lua_pushnil(L);
    return 1;
}

// Runs only for keys absent from the class table; assigning over an existing function or constant
// is a plain store. Names that are not properties are stored raw, since an ordinary store would
// come back here without end.
int ClassNewIndex(lua_State* L) {
    const ClassInfo* info = ClassOf(L, 1);
    const std::string key = KeyText(L, 2);
    auto it = info->allProperties.find(key);
    if (it == info->allProperties.end()) {
        lua_rawset(L, 1);
        return 0;
    }
    const std::string where = info->fullName() + "." + key;
    return Binder::Guarded(L, where.c_str(), [&]() -> int {
        const PropertyInfo& property = *it->second;
        // Storing the value instead would hide the property from every instance, because
        // IndexThroughClass looks in the class table before the properties.
        if (!property.isStatic) throw platform::ArgumentError("an instance property cannot be set on the class");
        if (!property.setter) throw platform::ArgumentError("the property is read-only");
        property.setter->Invoke(L, 0, 3);
        return 0;
    });
}

// Returns the number itself once it matches a declared value; the cast drops any fraction before
// comparing. With Off=0 and On=1, 1 returns 1, while 5 fails with a message listing "Off=0" and
// "On=1".
int IntToEnum(lua_State* L) {
    const ClassInfo* info = ClassOf(L, 1);
    const std::string where = info->fullName() + ".IntToEnum";
    return Binder::Guarded(L, where.c_str(), [&]() -> int {
        // Checked by type because lua_tonumber would also accept a numeric string.
        if (lua_type(L, 1) != LUA_TNUMBER) throw BadArgument(1, "number expected");
        const auto n = static_cast<std::int64_t>(lua_tonumber(L, 1));
        std::string valid;
        for (const auto& [name, value] : info->enumValues) {
            if (value == n) {
                lua_pushnumber(L, static_cast<lua_Number>(value));
                return 1;
            }
            valid += (valid.empty() ? "" : ", ") + name + "=" + std::to_string(value);
        }
        throw platform::ArgumentError("invalid value " + std::to_string(n) + "; valid values: " + valid);
    });
}

// A callback type turns a script function into a host callback by being
// handed the function itself; New (or calling the table) checks and returns it.
int CallbackNew(lua_State* L) {
    // The last argument serves both forms: New(f) has f at index 1, while calling the table puts
    // the table at 1 and f at 2.
    const int index = lua_gettop(L);
    if (lua_type(L, index) != LUA_TFUNCTION) {
        const ClassInfo* info = ClassOf(L, 1);
        lua_pushfstring(L, "%s.New: function expected, got %s", info->fullName().c_str(),
                        luaL_typename(L, index));
        return lua_error(L);
    }
    lua_pushvalue(L, index);
    return 1;
}

// Engine boxes compare the objects their handles resolve to, so two boxes of destroyed objects are
// equal, both resolving to null. Value boxes compare addresses, and an engine box never equals a
// value box.
int BoxEq(lua_State* L) {
    Box* a = Binder::ToBox(L, 1);
    Box* b = Binder::ToBox(L, 2);
    bool equal = false;
    if (a && b) {
        if (a->engine && b->engine) {
            equal = a->object() == b->object();
        } else if (!a->engine && !b->engine) {
            equal = a->raw == b->raw;
        }
    }
    lua_pushboolean(L, equal);
    return 1;
}

int BoxToString(lua_State* L) {
    Box* box = Binder::ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "?");
    } else if (box->engine) {
        platform::Object* object = box->object();
        // A component is shown under its game object's name but with its own class, as in "Player
        // (Camera)". The cast of a null object yields null, so a destroyed object falls through to
        // "null".
        if (auto* component = dynamic_cast<platform::Component*>(object); component && component->gameObject()) {
            object = component->gameObject();
        }
        if (object) {
            lua_pushfstring(L, "%s (%s)", object->name().c_str(), box->cls->fullName().c_str());
        } else {
            lua_pushstring(L, "null");
        }
    } else {
        lua_pushfstring(L, "%s: %p", box->cls->fullName().c_str(), box->raw);
    }
    return 1;
}

using SharedMetamethods = std::array<std::pair<const char*, int>, 3>;

// The class's own entries go in first and emplace does not replace them, so a derived property
// hides the base's. The base must be merged already, as its allProperties carries its ancestors'
// entries. The map points into info.properties, whose entries must stay in place afterwards.
void MergeBaseProperties(ClassInfo& info) {
    for (const auto& [name, property] : info.properties) info.allProperties[name] = &property;
    if (info.base) {
        for (const auto& [name, property] : info.base->allProperties) info.allProperties.emplace(name, property);
    }
}

// `dispatch` calls the overload set it closes over.
void SetFunctions(lua_State* L, int table, ClassInfo& info, lua_CFunction dispatch) {
    for (const auto& [name, set] : info.functions) {
        // The closure holds a bare pointer; the set stays owned by the ClassInfo.
        lua_pushlightuserdata(L, set.get());
        lua_pushcclosure(L, dispatch, 1);
        lua_setfield(L, table, name.c_str());
    }
    if (info.kind == ClassKind::Enumeration) {
        lua_pushlightuserdata(L, &info);
        lua_pushcclosure(L, IntToEnum, 1);
        lua_setfield(L, table, "IntToEnum");
    }
}

// A derived class table holds copies of the base's functions it does not define.
void InheritBaseFunctions(lua_State* L, int table, const ClassInfo& base) {
    // Functions added to the base table later do not reach derived classes, since these are copies
    // made at publishing. Constants and nested tables are not copied.
    lua_rawgeti(L, LUA_REGISTRYINDEX, base.classTableRef);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -1) == LUA_TFUNCTION) {
            // The raw lookup asks whether the derived table already has this key. `table` must be
            // an absolute index, because the pushes here shift relative ones.
            lua_pushvalue(L, -2);
            lua_rawget(L, table);
            const bool own = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!own) {
                // Copies key and value for the store, as lua_next needs the original key left on
                // the stack to continue.
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, table);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void SetConstants(lua_State* L, int table, const ClassInfo& info) {
    // Each alternative becomes the matching Lua type. Strings are pushed with their length, so
    // embedded zero bytes survive.
    for (const auto& [name, value] : info.constants) {
        std::visit(
            [L](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) lua_pushnumber(L, v);
                else if constexpr (std::is_same_v<V, bool>) lua_pushboolean(L, v);
                else lua_pushlstring(L, v.data(), v.size());
            },
            value);
        lua_setfield(L, table, name.c_str());
    }
    // Enumeration values are plain numbers to scripts, the same form IntToEnum returns.
    for (const auto& [name, value] : info.enumValues) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        lua_setfield(L, table, name.c_str());
    }
}

// Static members read and written through the class table; callback types are
// also called to make one.
void SetClassMetatable(lua_State* L, int table, ClassInfo& info) {
    lua_newtable(L);
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, ClassIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, ClassNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    if (info.kind == ClassKind::CallbackType) {
        lua_pushlightuserdata(L, &info);
        lua_pushcclosure(L, CallbackNew, 1);
        // One closure serves both as New and as __call; the duplicate is consumed by the first
        // store.
        lua_pushvalue(L, -1);
        lua_setfield(L, table, "New");
        lua_setfield(L, -2, "__call");
    }
    // Attached last: with __newindex in place, the store of "New" above would have gone through
    // ClassNewIndex.
    lua_setmetatable(L, table);
}

// The metatable of the class's instances; `shared` are the registry references
// of the __eq, __gc and __tostring every class uses unless it has its own.
int MakeInstanceMetatable(lua_State* L, int table, ClassInfo& info, const SharedMetamethods& shared,
                          lua_CFunction dispatch) {
    lua_newtable(L);
    // The mark ToBox looks for; without it, a userdata with this metatable would not be recognised
    // as a host box.
    lua_pushlightuserdata(L, &kClassKey);
    lua_pushlightuserdata(L, &info);
    lua_rawset(L, -3);
    lua_pushlightuserdata(L, &info);
    // The class table is the second upvalue, where IndexThroughClass looks up functions.
    lua_pushvalue(L, table);
    lua_pushcclosure(L, InstanceIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &info);
    lua_pushcclosure(L, InstanceNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    // Every class gets the same function objects, because this Lua runs __eq only when both
    // operands' metatables hold the same one. Separate closures would leave boxes of different
    // classes unequal even for the same object.
    for (const auto& [name, ref] : shared) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_setfield(L, -2, name);
    }
    // Operators replace the shared defaults; the nearest class defining one wins.
    std::set<std::string, std::less<>> defined;
    for (const ClassInfo* c = &info; c; c = c->base) {
        for (const auto& [name, set] : c->operators) {
            // The walk starts at the class itself, so a name already seen came from a nearer class
            // and the base's version is skipped.
            if (!defined.insert(name).second) continue;
            lua_pushlightuserdata(L, set.get());
            lua_pushcclosure(L, dispatch, 1);
            lua_setfield(L, -2, name.c_str());
        }
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The metatable every value of a table-value class carries.
int MakeTableValueMetatable(lua_State* L, int table, ClassInfo& info, lua_CFunction dispatch) {
    lua_newtable(L);
    lua_pushlightuserdata(L, &info);
    lua_pushvalue(L, table);
    lua_pushcclosure(L, TableValueIndex, 2);
    lua_setfield(L, -2, "__index");
    // Only the class's own operators are set here; unlike instance metatables, the bases are not
    // walked.
    for (const auto& [name, set] : info.operators) {
        lua_pushlightuserdata(L, set.get());
        lua_pushcclosure(L, dispatch, 1);
        lua_setfield(L, -2, name.c_str());
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

// Records the binder in the registry, where Find reads it, and prepares the references shared by
// all classes.
Binder::Binder(lua_State* L) : life_(std::make_shared<StateLife>()) {
    life_->L = L;
    StackGuard guard(L);
    lua_pushlightuserdata(L, &kBinderKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The debug library must be open by now. Keeping the function itself means a script that later
    // replaces debug.traceback does not affect host calls.
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    tracebackRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);

    // Maps instance ids to boxes. Its values are weak, so the cache alone does not keep a box from
    // being collected.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    objectCacheRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, BoxEq);
    eqRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, CollectBox);
    gcRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, BoxToString);
    tostringRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Clearing the registry entry makes Find return null from here on, which CollectBox and GlobalMiss
// allow for. Pending references are dropped without being freed one by one, as the state is about
// to close.
Binder::~Binder() {
    life_->alive = false;
    life_->released.clear();
    lua_State* L = life_->L;
    lua_pushlightuserdata(L, &kBinderKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

Binder* Binder::Find(lua_State* L) {
    lua_pushlightuserdata(L, &kBinderKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* binder = static_cast<Binder*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return binder;
}

Binder& Binder::Of(lua_State* L) {
    Binder* binder = Find(L);
    if (!binder) throw platform::StateError("the Lua state has no binder");
    return *binder;
}

// Takes ownership and returns a reference that stays valid, since the ClassInfo itself does not
// move. The name must be new among both registered and staged classes. Scripts see nothing until
// Publish runs.
ClassInfo& Binder::Add(std::unique_ptr<ClassInfo> info) {
    ClassInfo& added = *info;
    const bool stagedTwice = std::any_of(staged_.begin(), staged_.end(),
                                         [&](const auto& held) { return held->fullName() == added.fullName(); });
    if (FindByName(added.fullName()) || stagedTwice) {
        throw platform::StateError("script class registered twice: " + added.fullName());
    }
    // A subsystem already set on the class wins over that of the current scope.
    if (added.subsystem.empty()) added.subsystem = subsystem_;
    if (staging_) {
        added.firstUse = true;
        staged_.push_back(std::move(info));
        return added;
    }
    // Classes declared with type void have no host type to look up and are found by name only.
    if (added.type != typeid(void)) byType_[added.type] = &added;
    classes_.push_back(std::move(info));
    return added;
}

// Swaps in the new name and keeps the previous one, which the destructor puts back. Scopes must
// therefore end in the reverse order of their creation.
Binder::SubsystemScope::SubsystemScope(Binder& binder, std::string subsystem)
    : binder_(binder), outer_(std::exchange(binder.subsystem_, std::move(subsystem))) {}

Binder::SubsystemScope::~SubsystemScope() { binder_.subsystem_ = std::move(outer_); }

const ClassInfo* Binder::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* Binder::FindByName(std::string_view fullName) const {
    for (const auto& info : classes_) {
        if (info->fullName() == fullName) return info.get();
    }
    return nullptr;
}

// A miss checks the staged group first, so an unknown type does not trigger registration. When the
// group does hold the type, the whole group is published and the lookup repeated.
const ClassInfo* Binder::Require(std::type_index type) {
    if (const ClassInfo* info = Find(type)) return info;
    const bool held = std::any_of(staged_.begin(), staged_.end(), [&](const auto& info) { return info->type == type; });
    return held && RegisterFirstUse() ? Find(type) : nullptr;
}

const ClassInfo* Binder::RequireByName(std::string_view fullName) {
    if (const ClassInfo* info = FindByName(fullName)) return info;
    const bool held =
        std::any_of(staged_.begin(), staged_.end(), [&](const auto& info) { return info->fullName() == fullName; });
    return held && RegisterFirstUse() ? FindByName(fullName) : nullptr;
}

// While staging_ is set, Add diverts classes into staged_. The flag is cleared on an exception
// too, or later classes would be held back as well.
void Binder::StageFirstUse(const std::function<void(Binder&)>& define) {
    staging_ = true;
    try {
        define(*this);
    } catch (...) {
        staging_ = false;
        throw;
    }
    staging_ = false;
    if (!staged_.empty()) InstallGlobalHook();
}

bool Binder::RegisterFirstUse() {
    if (staged_.empty()) return false;
    // Must come before Publish, which reads the group's names from the global table: with the hook
    // in place, those reads would call back into registration.
    RemoveGlobalHook();
    std::vector<std::unique_ptr<ClassInfo>> group = std::move(staged_);
    // A moved-from vector has no guaranteed content; clearing it makes firstUsePending false and a
    // nested call return at once.
    staged_.clear();
    for (auto& info : group) {
        if (info->type != typeid(void)) byType_[info->type] = info.get();
        classes_.push_back(std::move(info));
    }
    Publish();
    return true;
}

// Registers the group when a script first reads one of its global names.
int Binder::GlobalMiss(lua_State* L) {
    Binder* binder = Find(L);
    return Guarded(L, "first use of a script class", [&] {
        // Without a binder, after its destruction, the lookup below simply finds nothing. The raw
        // read returns the table just published without running a metamethod.
        if (binder) binder->RegisterFirstUse();
        lua_pushvalue(L, 2);
        lua_rawget(L, 1);
        return 1;
    });
}

// A Lua function, so that misses of other names stay in compiled code: it
// calls into the host only for the group's own global names (its first
// upvalue, a set that a later StageFirstUse adds to).
void Binder::InstallGlobalHook() {
    // Upvalues are numbered by first use inside the inner function. `names` must stay ahead of
    // `register` there, because the code below fetches it as upvalue 1.
    static constexpr char kHook[] =
        "local names, register = ...\n"
        "return function(globals, key) if names[key] then return register(globals, key) end end";
    lua_State* L = state();
    const int top = lua_gettop(L);
    if (globalHookRef_ != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, globalHookRef_);
        lua_getfield(L, -1, "__index");
        // Both branches leave the set of names on top of the stack for the loop at the end.
        lua_getupvalue(L, -1, 1);
    } else {
        // Refuses to replace a metatable that something else put on the global table.
        if (lua_getmetatable(L, LUA_GLOBALSINDEX)) {
            lua_settop(L, top);
            throw platform::StateError("the global table already has a metatable; the first-use hook needs it");
        }
        if (luaL_loadbuffer(L, kHook, sizeof(kHook) - 1, "=first use") != 0) {
            const std::string error = lua_tostring(L, -1);
            lua_settop(L, top);
            throw platform::StateError("first-use hook: " + error);
        }
        // Builds the name set and keeps one copy under the chunk while the other is passed in with
        // GlobalMiss. The call leaves the hook function, which becomes __index of a new metatable.
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_insert(L, -3);
        lua_pushcfunction(L, GlobalMiss);
        lua_call(L, 2, 1);
        lua_newtable(L);
        lua_insert(L, -2);
        lua_setfield(L, -2, "__index");
        lua_pushvalue(L, -1);
        globalHookRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_setmetatable(L, LUA_GLOBALSINDEX);
    }
    for (const auto& info : staged_) {
        const std::string full = info->fullName();
        lua_pushboolean(L, 1);
        // Only the first segment is a global: "A.B.C" adds "A", and a name without a dot is added
        // whole.
        lua_setfield(L, -2, full.substr(0, full.find('.')).c_str());
    }
    lua_settop(L, top);
}

// Leaves a metatable a script put there in its place.
void Binder::RemoveGlobalHook() {
    if (globalHookRef_ == LUA_NOREF) return;
    lua_State* L = state();
    StackGuard guard(L);
    if (lua_getmetatable(L, LUA_GLOBALSINDEX)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, globalHookRef_);
        // Compares identity with the metatable that was installed, so only that one is taken off.
        const bool ours = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        if (ours) {
            lua_pushnil(L);
            lua_setmetatable(L, LUA_GLOBALSINDEX);
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, globalHookRef_);
    globalHookRef_ = LUA_NOREF;
}

void Binder::Publish() {
    lua_State* L = state();
    StackGuard guard(L);
    // Base names are resolved once all new classes are registered, so a class may be added before
    // its base. Only registered classes are searched, not staged ones.
    for (std::size_t i = published_; i < classes_.size(); ++i) {
        ClassInfo& info = *classes_[i];
        if (!info.baseName.empty()) info.base = FindByName(info.baseName);
    }
    // Bases first, so that derived classes can copy their members.
    std::vector<ClassInfo*> pending;
    for (std::size_t i = published_; i < classes_.size(); ++i) pending.push_back(classes_[i].get());
    // Each pass publishes the classes whose base is not waiting. For C from B from A, added in
    // that order, the first pass publishes A, the second B and the third C. A pass that publishes
    // nothing means the remaining classes wait on each other.
    while (!pending.empty()) {
        bool progressed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            ClassInfo* info = *it;
            if (info->base && info->base->classTableRef == LUA_NOREF &&
                std::find(pending.begin(), pending.end(), info->base) != pending.end()) {
                ++it;
                continue;
            }
            PublishClass(*info);
            it = pending.erase(it);
            progressed = true;
        }
        if (!progressed) throw platform::StateError("script class bases form a cycle");
    }
    published_ = classes_.size();
}

// Leaves exactly one value on the stack, the table for the full path. For "A.B" it goes from the
// globals to A and then B, creating what is absent and replacing a value that is not a table.
// Existing tables are reused, so "A" and "A.B" can be published in either order.
void Binder::PushNamespaceSlot(lua_State* L, const std::string& path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::string segment = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_getfield(L, -1, segment.c_str());
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, segment.c_str());
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

// The order matters: own functions go in before the base's fill the gaps, and constants follow,
// replacing an inherited function of the same name. The class metatable comes after them, so these
// stores do not run ClassNewIndex.
void Binder::PublishClass(ClassInfo& info) {
    lua_State* L = state();
    MergeBaseProperties(info);
    PushNamespaceSlot(L, info.fullName());
    const int table = lua_gettop(L);
    SetFunctions(L, table, info, Dispatch);
    if (info.base) InheritBaseFunctions(L, table, *info.base);
    SetConstants(L, table, info);
    SetClassMetatable(L, table, info);
    lua_pushvalue(L, table);
    info.classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // A class of another kind that is not a table value keeps instanceMetaRef unset, and
    // PushObject and PushValue will not box a value under it.
    if (info.tableValue) {
        info.instanceMetaRef = MakeTableValueMetatable(L, table, info, Dispatch);
    } else if (info.kind == ClassKind::Class || info.kind == ClassKind::ComponentClass) {
        const SharedMetamethods shared{{{"__eq", eqRef_}, {"__gc", gcRef_}, {"__tostring", tostringRef_}}};
        info.instanceMetaRef = MakeInstanceMetatable(L, table, info, shared, Dispatch);
    }
    lua_pop(L, 1);
}

Box* Binder::ToBox(lua_State* L, int index) {
    void* data = lua_touserdata(L, index);
    // Light userdata is excluded because it has no Box behind it, even if a metatable is set for
    // that type. lua_getmetatable pushes nothing when it fails, so the early return leaves the
    // stack as it was.
    if (!data || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, &kClassKey);
    lua_rawget(L, -2);
    const bool ours = lua_islightuserdata(L, -1);
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(data) : nullptr;
}

// Applies each class's upcast on the way up, as a base may lie at another address than the derived
// object. A class without one passes the pointer on unchanged. It starts from raw, which PushValue
// sets and PushObject leaves null.
void* Binder::CastValue(const Box& box, const ClassInfo* target) {
    void* pointer = box.raw;
    for (const ClassInfo* c = box.cls; c; c = c->base) {
        if (c == target) return pointer;
        if (c->upcast) pointer = c->upcast(pointer);
    }
    return nullptr;
}

void Binder::PushObject(lua_State* L, platform::Object* object, const ClassInfo* staticClass) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // The object's dynamic type is preferred, and looking it up may publish the staged group. The
    // declared class is the fallback when that type has no instance metatable.
    const ClassInfo* cls = Require(typeid(*object));
    if (!cls || cls->instanceMetaRef == LUA_NOREF) cls = staticClass;
    if (!cls || cls->instanceMetaRef == LUA_NOREF) {
        throw platform::StateError("host class is not registered for scripts: " + object->name());
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, objectCacheRef_);
    lua_pushnumber(L, static_cast<lua_Number>(object->instanceId()));
    lua_rawget(L, -2);
    // Reusing the box gives a script the same userdata for the same object, so it also works as a
    // table key. A box cached under another class is not reused; the new one takes its place.
    if (Box* cached = ToBox(L, -1); cached && cached->cls == cls) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(Box));
    // The Box is constructed before the metatable is attached, so __gc cannot run on raw memory.
    Box* box = new (memory) Box();
    box->cls = cls;
    box->engine = true;
    box->handle = object->handle();
    ++counts_.liveObjects;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->instanceMetaRef);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, static_cast<lua_Number>(object->instanceId()));
    lua_pushvalue(L, -2);
    // The stack is cache, box, id, box, so -4 is the cache. Removing the cache afterwards leaves
    // only the box.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// `value` keeps the host object alive for as long as the box exists, while `raw` is the address
// scripts work on. Values are not cached: pushing one twice makes two boxes, which BoxEq treats as
// equal by address.
void Binder::PushValue(lua_State* L, std::shared_ptr<void> value, void* raw, const ClassInfo* cls) {
    if (!raw) {
        lua_pushnil(L);
        return;
    }
    if (!cls || cls->instanceMetaRef == LUA_NOREF) throw platform::StateError("host class is not registered for scripts");
    void* memory = lua_newuserdata(L, sizeof(Box));
    Box* box = new (memory) Box();
    box->cls = cls;
    box->value = std::move(value);
    box->raw = raw;
    ++counts_.liveObjects;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->instanceMetaRef);
    lua_setmetatable(L, -2);
}

void Binder::SetValueMetatable(lua_State* L, std::type_index type) {
    const Binder* binder = Find(L);
    // Uses Find rather than Require, so making a table value does not publish the staged group.
    const ClassInfo* cls = binder ? binder->Find(type) : nullptr;
    if (!cls || !cls->tableValue || cls->instanceMetaRef == LUA_NOREF) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->instanceMetaRef);
    lua_setmetatable(L, -2);
}

void Binder::PushTraceback(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef_); }

// Empties the list that gathers released references in the shared state life. The count is taken
// before the list is cleared.
void Binder::CollectReferences() {
    lua_State* L = state();
    for (int ref : life_->released) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    counts_.releasedLastStep = life_->released.size();
    counts_.releasedTotal += counts_.releasedLastStep;
    life_->released.clear();
}

// Runs only the destructor, as Lua frees the memory itself. It must not read box->cls: when the
// state closes after the binder is gone, the ClassInfo no longer exists.
int Binder::CollectBox(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return 0;
    box->~Box();
    // Boxes collected while the state closes outlive the binder.
    if (Binder* binder = Find(L); binder && binder->counts_.liveObjects > 0) --binder->counts_.liveObjects;
    return 0;
}

// Returns the body's result count on success. BadArgument is caught first so that its argument
// index reaches the message; everything else gets the general text. `where` must stay valid
// throughout the call, and the message is copied into a Lua string before the exception ends.
int Binder::Guarded(lua_State* L, const char* where, const std::function<int()>& body) {
    bool failed = false;
    try {
        return body();
    } catch (const BadArgument& e) {
        failed = true;
        lua_pushfstring(L, "bad argument #%d to '%s' (%s)", e.index(), where, e.what());
    } catch (...) {
        failed = true;
        lua_pushfstring(L, "%s: %s", where, platform::CurrentErrorText().c_str());
    }
    // Raised only here, outside the handler, with the host exception gone.
    return failed ? lua_error(L) : 0;
}

// The entry point of every published function and operator. Its single upvalue is the overload
// set, whose qualified name labels any error.
int Binder::Dispatch(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, set->qualifiedName.c_str(), [&] { return CallOverloads(*set, L); });
}

}  // namespace quarnel::binding
