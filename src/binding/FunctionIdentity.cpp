/*
 * Turns a script function into a pointer that can be compared, by pushing it and reading its
 * address with lua_topointer.
 */
#include "binding/FunctionIdentity.h"

#include "binder/Lua.h"
#include "platform/core/Error.h"

namespace quarnel::binding {

const void* FunctionIdentity(lua_State* L, const LuaFunctionRef& function) {
    if (!function) throw platform::ArgumentError("listener function expected");
    function.Push(L);
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);
    return identity;
}

}  // namespace quarnel::binding
