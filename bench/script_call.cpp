// CallFunction("Game.Update") against the raw lua_getglobal / lua_getfield /
// lua_pcall sequence doing the same call, in one run. Target: ratio <= 1.5.
#include "script/LuaState.h"

#include <benchmark/benchmark.h>

namespace {

quarnel::LuaState& State() {
    static quarnel::LuaState state;
    static bool loaded = [] {
        luaL_dostring(state.L(), "count = 0\nGame = { Update = function() count = count + 1 end }");
        return true;
    }();
    (void)loaded;
    return state;
}

void RawPcall(benchmark::State& s) {
    lua_State* L = State().L();
    for (auto _ : s) {
        lua_getglobal(L, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
}

// The raw sequence with the traceback handler CallFunction installs.
void RawPcallWithTraceback(benchmark::State& s) {
    lua_State* L = State().L();
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const int handler = lua_gettop(L);
    for (auto _ : s) {
        lua_getglobal(L, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, handler) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void CallFunction(benchmark::State& s) {
    quarnel::LuaState& state = State();
    for (auto _ : s) benchmark::DoNotOptimize(state.Call("Game.Update"));
}

BENCHMARK(RawPcall);
BENCHMARK(RawPcallWithTraceback);
BENCHMARK(CallFunction);

}  // namespace

BENCHMARK_MAIN();
