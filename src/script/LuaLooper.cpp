/*
 * Engine callbacks funnel into one dispatcher, which calls a global event table in protected mode.
 * Nothing is dispatched until Start has found every table, and the weak reference turns each
 * callback into a no-op once the state is gone.
 */
#include "script/LuaLooper.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "script/LuaState.h"

namespace quarnel {

void LuaLooper::Start() {
    auto state = state_.lock();
    if (!state) return;
    lua_State* L = state->L();
    for (const char* name : {kFrameEvent, kLateFrameEvent, kFixedStepEvent}) {
        lua_getglobal(L, name);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present) throw platform::StateError(std::string("script event table missing: ") + name);
    }
    running_ = true;
}

template <class... Args>
void LuaLooper::Dispatch(const char* table, Args... args) {
    // The locked pointer keeps the state alive until the call returns, even if a script closes the
    // host meanwhile.
    auto state = state_.lock();
    if (!running_ || !state) return;
    lua_State* L = state->L();
    lua_getglobal(L, table);
    (binding::Push(L, args), ...);
    try {
        binding::ProtectedCall(L, static_cast<int>(sizeof...(Args)));
    } catch (const platform::Error& error) {
        // Logging ends the error here, so LateUpdate still reaches its collection step.
        platform::Log::Error(std::string(table) + ": " + error.what());
    }
}

void LuaLooper::Update() {
    const platform::Engine* engine = platform::Engine::Current();
    Dispatch(kFrameEvent, engine->deltaTime(), engine->unscaledDeltaTime());
}

void LuaLooper::LateUpdate() {
    Dispatch(kLateFrameEvent);
    if (auto state = state_.lock(); state && running_) state->Collect();
}

void LuaLooper::FixedUpdate() { Dispatch(kFixedStepEvent, platform::Engine::Current()->fixedDeltaTime()); }

}  // namespace quarnel
