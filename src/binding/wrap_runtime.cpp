#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"

#include <algorithm>

namespace quarnel::binding {
namespace {

// Script-side tables of the binding runtime itself.
struct Diagnostics {};
struct Inject {};

bool IsHostMember(const ClassInfo& info, const std::string& member) {
    if (member == "New" || member == "IntToEnum") return true;
    for (const ClassInfo* c = &info; c; c = c->base) {
        auto named = [&](const auto& entry) { return entry.first == member; };
        if (c->functions.count(member) || c->properties.count(member) ||
            std::any_of(c->constants.begin(), c->constants.end(), named) ||
            std::any_of(c->enumValues.begin(), c->enumValues.end(), named)) {
            return true;
        }
    }
    return false;
}

const ClassInfo& InjectTarget(lua_State* L, const std::string& className, const std::string& member) {
    const ClassInfo* info = Binder::Of(L).RequireByName(className);
    if (!info || info->classTableRef == LUA_NOREF) throw platform::ArgumentError("no script class " + className);
    if (IsHostMember(*info, member)) {
        throw platform::ArgumentError(className + "." + member + " is a host member; injected members never replace one");
    }
    return *info;
}

// The class and every published class deriving from it that does not have
// `member` as a host member of its own: instances read members from their
// class's table, and derived tables copy their base's at publication.
template <class F>
void ForClassAndDerived(lua_State* L, const ClassInfo& target, const std::string& member, F apply) {
    for (const auto& info : Binder::Of(L).classes()) {
        if (info->classTableRef == LUA_NOREF || !info->DerivesFrom(&target) || IsHostMember(*info, member)) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
        apply(lua_gettop(L));
        lua_pop(L, 1);
    }
}

void AddMember(lua_State* L, const std::string& className, const std::string& member, const LuaFunctionRef& function) {
    if (!function) throw platform::ArgumentError("function expected");
    const ClassInfo& target = InjectTarget(L, className, member);
    ForClassAndDerived(L, target, member, [&](int table) {
        function.Push(L);
        lua_setfield(L, table, member.c_str());
    });
}

// Removes the member from the derived tables only where it is the one injected into the class.
void RemoveMember(lua_State* L, const std::string& className, const std::string& member) {
    const ClassInfo& target = InjectTarget(L, className, member);
    lua_rawgeti(L, LUA_REGISTRYINDEX, target.classTableRef);
    lua_getfield(L, -1, member.c_str());
    const int injected = lua_gettop(L);
    ForClassAndDerived(L, target, member, [&](int table) {
        lua_getfield(L, table, member.c_str());
        const bool same = lua_rawequal(L, -1, injected) != 0;
        lua_pop(L, 1);
        if (same) {
            lua_pushnil(L);
            lua_setfield(L, table, member.c_str());
        }
    });
    lua_pop(L, 2);
}

}  // namespace

// Binding.Diagnostics: what a script author chasing leaks reads.
// Binding.Inject: Lua-side members added to a host class's table (and the
// tables of its derived classes), never in place of a host member.
void RegisterBindingRuntimeSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kBootAndScriptHost);
    Define<Diagnostics>(binder, ClassKind::StaticClass, "Binding", "Diagnostics")
        .StaticReadOnly("ClassCount", [](lua_State* L) { return static_cast<double>(Binder::Of(L).classes().size()); })
        .StaticReadOnly("LiveObjects", [](lua_State* L) { return static_cast<double>(Binder::Of(L).counts().liveObjects); })
        .StaticReadOnly("ReleasedLastStep",
                        [](lua_State* L) { return static_cast<double>(Binder::Of(L).counts().releasedLastStep); })
        .StaticReadOnly("ReleasedTotal",
                        [](lua_State* L) { return static_cast<double>(Binder::Of(L).counts().releasedTotal); })
        .StaticReadOnly("FirstUsePending", [](lua_State* L) { return Binder::Of(L).firstUsePending(); });
    Define<Inject>(binder, ClassKind::StaticClass, "Binding", "Inject")
        .Function("Add", &AddMember)
        .Function("Remove", &RemoveMember)
        .Function("IsHostMember", [](lua_State* L, std::string className, std::string member) {
            const ClassInfo* info = Binder::Of(L).RequireByName(className);
            if (!info) throw platform::ArgumentError("no script class " + className);
            return IsHostMember(*info, member);
        });
}

}  // namespace quarnel::binding
