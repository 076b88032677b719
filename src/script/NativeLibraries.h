#pragma once

#include "binder/Lua.h"

namespace quarnel {

// Opens the native libraries on a new state: pb, lpeg, bit and socket.core
// register themselves as their openers do; cjson and cjson.safe go into
// package.loaded so that require finds them without a file. Leaves the
// openers' results on the stack (the caller empties it).
void OpenNativeLibraries(lua_State* L);

}  // namespace quarnel
