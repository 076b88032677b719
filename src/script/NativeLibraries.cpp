#include "script/NativeLibraries.h"

#include "script/LuaProtobuf.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace quarnel {

void OpenNativeLibraries(lua_State* L) {
    OpenProtobuf(L);
    luaopen_lpeg(L);
    luaopen_bit(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    const int loaded = lua_gettop(L);
    // socket.core sets no global: without a C-module path, require finds it only here.
    luaopen_socket_core(L);
    lua_setfield(L, loaded, "socket.core");
    luaopen_cjson(L);
    lua_setfield(L, loaded, "cjson");
    luaopen_cjson_safe(L);
    lua_setfield(L, loaded, "cjson.safe");
}

}  // namespace quarnel
