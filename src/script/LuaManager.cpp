/*
 * Builds the script host in a fixed order and tears it down again: loader, state, native
 * libraries, bindings, search paths, state start, and the looper last. The manager holds the
 * owning pointer to the state and the looper only a weak one, so closing the manager silences the
 * frame hooks.
 */
#include "script/LuaManager.h"

#include "binder/StackGuard.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "script/AppConst.h"
#include "script/NativeLibraries.h"
#include "script/Util.h"

namespace quarnel {
namespace {

LuaManager::SurfaceRegistrar surfaceRegistrar;

// One archive per script folder, in this order.
constexpr const char* kScriptFolders[] = {
    "",       "math",   "system", "system/reflection", "binding", "common",     "logic",      "view",
    "controller", "misc", "protobuf", "3rd/cjson",     "3rd/luabitop", "3rd/pbc", "3rd/pblua", "3rd/sproto"};

// The root folder "" gives "lua/lua.bndl"; "system/reflection" gives
// "lua/lua_system_reflection.bndl", with slashes flattened to underscores.
std::string BundleName(const std::string& folder) {
    std::string name = "lua/lua";
    if (!folder.empty()) {
        std::string flat = folder;
        for (char& c : flat) {
            if (c == '/') c = '_';
        }
        name += "_" + flat;
    }
    return name + ".bndl";
}

}  // namespace

void LuaManager::SetSurfaceRegistrar(SurfaceRegistrar registrar) { surfaceRegistrar = std::move(registrar); }

void LuaManager::Initialize() {
    Close();
    try {
        Open();
    } catch (...) {
        // Open may fail halfway, so whatever it had already built is released before the error
        // goes on to the caller.
        Close();
        throw;
    }
}

void LuaManager::Open() {
    AppConst::CheckLuaBundleMode();
    luaLoader = std::make_unique<LuaLoader>();
    luaState = std::make_shared<LuaState>();
    lua_State* L = luaState->L();
    OpenNativeLibraries(L);
    lua_settop(L, 0);
    if (surfaceRegistrar) {
        surfaceRegistrar(luaState->binder());
    } else {
        platform::Log::Warning("script host opened without a binding surface");
    }
    luaState->binder().Publish();
    luaState->AddSearchPath(platform::Application::dataPath().generic_string() + "/Lua");
    if (luaLoader->beZip) {
        for (const char* folder : kScriptFolders) luaLoader->AddBundle(BundleName(folder), Util::DataPath());
    }
    luaState->Start();
    // Without a game object the state still opens, but no looper drives the frame hooks.
    if (gameObject()) {
        LuaLooper* looper = gameObject()->AddComponent<LuaLooper>();
        looper->SetState(luaState);
        luaLooper = looper;
    }
}

void LuaManager::DoFile(const std::string& filename) { RequireState().DoFile(filename); }

binding::LuaFunctionRef LuaManager::GetFunction(std::string_view funcName) {
    return RequireState().GetFunction(funcName);
}

void LuaManager::LuaGC() { RequireState().FullGC(); }

void LuaManager::Close() {
    if (LuaLooper* looper = luaLooper.get()) {
        // Detaching the state first means that a callback reaching the looper after this point
        // finds nothing to lock and does nothing.
        looper->SetState({});
        if (platform::Engine* engine = platform::Engine::Current()) {
            engine->Destroy(*looper);
        } else {
            gameObject()->scene()->DestroyImmediate(*looper);
        }
    }
    luaLooper = nullptr;
    luaState.reset();
    luaLoader.reset();
}

void LuaManager::OnDestroy() { Close(); }

// Script calls pass through here, so using a closed host throws instead of dereferencing null.
LuaState& LuaManager::RequireState() {
    if (!luaState) throw platform::StateError("the script host is closed");
    return *luaState;
}

}  // namespace quarnel
