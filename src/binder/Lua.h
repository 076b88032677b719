#pragma once

// The one place that includes the Lua runtime's headers (LuaJIT, Lua 5.1 API).
#include <lua.hpp>
