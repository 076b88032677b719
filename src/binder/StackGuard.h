#pragma once

#include "binder/Lua.h"

#include <cassert>

namespace quarnel::binding {

// Checks, in debug builds, that a host-side sequence of Lua calls leaves the
// stack as it found it (plus `expectedGrowth` values it means to leave).
class StackGuard {
public:
    explicit StackGuard(lua_State* L, int expectedGrowth = 0)
        : L_(L), top_(lua_gettop(L) + expectedGrowth) {}
    ~StackGuard() { assert(lua_gettop(L_) == top_ && "Lua stack left unbalanced"); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

}  // namespace quarnel::binding
