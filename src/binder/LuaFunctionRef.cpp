/*
 * Recognises callable Lua values, takes references to them and runs protected calls whose results
 * are copied off the stack. Both call functions end in ProtectedCallWithHandler, which cuts the
 * stack back to just below the handler on success and on a script error.
 */
#include "binder/LuaFunctionRef.h"

#include "binder/Binder.h"
#include "binder/ScriptError.h"
#include "platform/core/Error.h"

namespace quarnel::binding {

bool IsCallable(lua_State* L, int index) {
    if (lua_isfunction(L, index)) return true;
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack balanced.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    lua_getfield(L, -1, "__call");
    const bool callable = lua_isfunction(L, -1);
    lua_pop(L, 2);
    return callable;
}

LuaFunctionRef LuaFunctionRef::FromStack(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return {};
    if (!IsCallable(L, index)) {
        throw platform::ArgumentError(std::string("function expected, got ") + lua_typename(L, type));
    }
    return LuaFunctionRef(LuaRef::FromStack(L, index));
}

std::vector<ScriptValue> ProtectedCall(lua_State* L, int nargs) {
    // With five values on the stack and nargs 2 the function is at 3. Inserting the handler there
    // moves the function to 4, so `function` now names the handler's index.
    const int function = lua_gettop(L) - nargs;
    Binder::Of(L).PushTraceback(L);
    lua_insert(L, function);
    return ProtectedCallWithHandler(L, nargs, function);
}

std::vector<ScriptValue> ProtectedCallWithHandler(lua_State* L, int nargs, int handler, int kept) {
    if (lua_pcall(L, nargs, LUA_MULTRET, handler) != 0) {
        // The text is copied before lua_settop removes it. An error value that is neither string
        // nor number, such as a table, gets the fixed text.
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "script error (no message)";
        lua_settop(L, handler - 1);
        throw ScriptError(message);
    }
    std::vector<ScriptValue> results;
    const int top = lua_gettop(L);
    // `handler` must be an absolute index, since this sum and the cut below are computed from it.
    // Results start above the kept values: handler 3 and kept 1 give 5.
    const int first = handler + kept + 1;
    if (top >= first) {
        results.reserve(static_cast<std::size_t>(top - first + 1));
        for (int i = first; i <= top; ++i) results.push_back(ScriptValue::FromStack(L, i));
    }
    lua_settop(L, handler - 1);
    return results;
}

}  // namespace quarnel::binding
