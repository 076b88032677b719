#pragma once

#include "binder/Lua.h"
#include "binder/ScriptType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

namespace quarnel::binding {

enum class ClassKind { Class, ComponentClass, StaticClass, Enumeration, CallbackType };

// One callable form of a function. Arguments are read from `first` up to the
// top of the stack; `self` is the stack index of the instance (0 for static).
class Overload {
public:
    virtual ~Overload() = default;
    // Whether the arguments fit this form (count and script types).
    virtual bool Accepts(lua_State* L, int first, int last) const = 0;
    // Whether the count alone fits (used when only one form exists).
    virtual bool AcceptsCount(int count) const = 0;
    // Reads the arguments (throwing BadArgument on a misfit), calls, pushes the results.
    virtual int Invoke(lua_State* L, int self, int first) const = 0;
    // The script types taken and given back, for the reference.
    virtual Signature Describe() const = 0;
};

// All forms sharing one script name.
struct OverloadSet {
    std::string qualifiedName;
    bool method = false;
    std::vector<std::unique_ptr<Overload>> overloads;
};

struct PropertyInfo {
    std::unique_ptr<Overload> getter;
    std::unique_ptr<Overload> setter;  // empty: read-only
    bool isStatic = false;
};

using ConstantValue = std::variant<double, std::string, bool>;

// What the scripts see of one host class: its place, base and members.
struct ClassInfo {
    std::string ns;
    std::string name;
    ClassKind kind = ClassKind::Class;
    // The subsystem whose registration added the class (the reference groups by it).
    std::string subsystem;
    // Script name of the base; may name an engine type not registered here.
    std::string baseName;
    const ClassInfo* base = nullptr;
    std::type_index type = typeid(void);
    // Host objects with engine identity (weak handles) versus shared values.
    bool engineObject = false;
    // Converts a pointer to this class into a pointer to its base (value classes).
    void* (*upcast)(void*) = nullptr;
    bool hasConstructor = false;
    // Values are plain Lua tables of fields sharing one metatable (vectors,
    // colours): host calls that take such tables keep taking plain ones.
    bool tableValue = false;
    // What the reference says of the class beyond its members (what it
    // stands for here, what it leaves out).
    std::string note;
    // Kept out of the state until first used (see Binder::StageFirstUse).
    bool firstUse = false;
    // Host collections: pushes the value at a stack index as an array table,
    // so that host members taking arrays take the collection too.
    std::function<void(lua_State*, int)> pushAsArray;

    std::map<std::string, std::unique_ptr<OverloadSet>, std::less<>> functions;
    std::map<std::string, PropertyInfo, std::less<>> properties;
    // Metamethods (__add, __sub, __eq, __lt, __le, __call, __len, __unm,
    // __tostring...) of the instances, or of the shared metatable of table
    // values; inherited by derived classes; operands in either order.
    std::map<std::string, std::unique_ptr<OverloadSet>, std::less<>> operators;
    std::vector<std::pair<std::string, ConstantValue>> constants;
    std::vector<std::pair<std::string, std::int64_t>> enumValues;

    // Own members plus inherited ones, filled when the class is published.
    std::map<std::string, const PropertyInfo*, std::less<>> allProperties;
    int classTableRef = LUA_NOREF;
    int instanceMetaRef = LUA_NOREF;

    std::string fullName() const { return ns.empty() ? name : ns + "." + name; }
    bool DerivesFrom(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == other) return true;
        }
        return false;
    }
};

}  // namespace quarnel::binding
