#pragma once

#include "binder/Lua.h"

namespace quarnel::binding {

// Whether two values the host holds (ScriptValue, LuaRef, LuaFunctionRef)
// are the same to Lua: plain values by value, the rest by identity.
template <class A, class B>
bool SameValue(lua_State* L, const A& a, const B& b) {
    a.Push(L);
    b.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

}  // namespace quarnel::binding
