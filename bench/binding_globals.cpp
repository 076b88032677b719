// Global reads in a state with the whole surface and its first-use hook
// against the same reads in a bare state, interleaved in one run: a global
// that exists (never reaches the hook) and one that does not (a miss the
// hook looks at). Prints the medians of the ratios; the last line is the
// existing-global ratio (target: at most 1.05).
#include "BenchReport.h"
#include "binder/Binder.h"
#include "binding/Surface.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using StatePtr = std::unique_ptr<lua_State, decltype(&lua_close)>;

StatePtr NewState() {
    StatePtr L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    return L;
}

// Seconds for one run of `chunk` (a loaded function kept in the registry).
double Seconds(lua_State* L, int chunk) {
    const auto start = std::chrono::steady_clock::now();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Load(lua_State* L, const char* text) {
    luaL_loadstring(L, text);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

int main() {
    constexpr const char* kHit = "local x; for i = 1, 2000000 do x = print end";
    constexpr const char* kMiss = "local x; for i = 1, 2000000 do x = NoSuchGlobal end";
    StatePtr bare = NewState();
    StatePtr hooked = NewState();
    quarnel::binding::Binder binder(hooked.get());
    quarnel::binding::RegisterSurface(binder);
    binder.Publish();
    const int bareHit = Load(bare.get(), kHit), bareMiss = Load(bare.get(), kMiss);
    const int hookedHit = Load(hooked.get(), kHit), hookedMiss = Load(hooked.get(), kMiss);

    std::vector<double> hits, misses;
    for (int round = 0; round < 9; ++round) {
        hits.push_back(Seconds(hooked.get(), hookedHit) / Seconds(bare.get(), bareHit));
        misses.push_back(Seconds(hooked.get(), hookedMiss) / Seconds(bare.get(), bareMiss));
    }
    bench::PrintPeakMemory();
    const bench::Summary miss = bench::Summarise(misses);
    std::printf("missing global, hooked / bare: ratio %.2f (%.2f to %.2f)\n", miss.median, miss.low, miss.high);
    const bench::Summary hit = bench::Summarise(hits);
    std::printf("existing global, hooked / bare: ratio %.2f (%.2f to %.2f) (target <= 1.05)\n", hit.median, hit.low,
                hit.high);
    return 0;
}
