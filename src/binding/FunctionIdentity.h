#pragma once

#include "binder/LuaFunctionRef.h"

struct lua_State;

namespace quarnel::binding {

// What makes two script functions the same listener: the function value
// itself. Throws ArgumentError for a missing function.
const void* FunctionIdentity(lua_State* L, const LuaFunctionRef& function);

}  // namespace quarnel::binding
