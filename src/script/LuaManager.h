#pragma once

#include "framework/Base.h"
#include "platform/core/Ref.h"
#include "script/LuaLoader.h"
#include "script/LuaLooper.h"
#include "script/LuaState.h"

#include <functional>
#include <memory>
#include <string>

namespace quarnel {

// The script host: opens and owns the one Lua state, with the native
// libraries, the binding surface, the wait functions, the enciphered script
// reader and the looper. Host code calls scripts through it by dotted name.
class LuaManager final : public platform::ComponentOf<LuaManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "LuaManager";

    // Registers the binding surface on a new state (step 7 of Initialize).
    // Installed by whoever links the surface (the app, tests); the script
    // host itself knows no wraps.
    using SurfaceRegistrar = std::function<void(binding::Binder&)>;
    static void SetSurfaceRegistrar(SurfaceRegistrar registrar);

    LuaManager() = default;
    // A copy starts closed.
    LuaManager(const LuaManager& other) : ComponentOf(other) {}

    // (Re)opens the state; a previous one is closed first. Throws
    // ConfigError, IoError, CipherError or ScriptError; the host is then closed.
    void Initialize();
    void DoFile(const std::string& filename);
    // Calls the global function `funcName` ("Game.Update"); returns its
    // results, or nothing when it does not exist (logged). Throws ScriptError.
    template <class... Args>
    std::vector<binding::ScriptValue> CallFunction(std::string_view funcName, Args&&... args) {
        return RequireState().Call(funcName, std::forward<Args>(args)...);
    }
    // The function, or an absent handle (logged).
    binding::LuaFunctionRef GetFunction(std::string_view funcName);
    void LuaGC();
    void Close();

    bool isOpen() const { return static_cast<bool>(luaState); }
    LuaLoader* loader() const { return luaLoader.get(); }
    LuaState* state() const { return luaState.get(); }
    LuaLooper* looper() const { return luaLooper.get(); }

    void OnDestroy() override;

private:
    LuaState& RequireState();
    void Open();

    std::unique_ptr<LuaLoader> luaLoader;
    std::shared_ptr<LuaState> luaState;
    platform::Ref<LuaLooper> luaLooper;
};

}  // namespace quarnel
