#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace quarnel {

class LuaManager;

// Carries the client from a cold start to running scripts, one state per
// frame: resource check, script update, start-up of the framework and the
// scripts, then the scripts' per-frame update. Forwards focus, pause and quit.
class Main final : public platform::ComponentOf<Main> {
public:
    static constexpr std::string_view kTypeName = "Main";

    enum class EState : std::uint8_t {
        None = 0,
        ResourceInitializing = 1,
        LuaInitializing = 2,
        GameInitializing = 3,
        Complete = 4,
    };

    // Shared by every instance.
    static inline EState state = EState::None;
    platform::Ref<LuaManager> luaManager;

    static void Restart() { state = EState::None; }
    static const char* StateName(EState value);

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

private:
    static void Enter(EState next);
    void StartGame();
};

}  // namespace quarnel
