/*
 * Runs start-up as a state machine that handles one state per Update call. Two states wait by
 * polling flags of NeritResourceManager: initialized before the scripts are updated,
 * luaInitialized before StartGame. The state is static, so Restart() makes the next Update begin
 * again. luaManager stays empty until StartGame sets it, and focus, pause and quit events are not
 * forwarded before then.
 */
#include "boot/Main.h"

#include "boot/AppFacade.h"
#include "framework/ManagerName.h"
#include "net/NetworkManager.h"
#include "platform/ui/Screen.h"
#include "resource/NeritResourceManager.h"
#include "script/LuaManager.h"
#include "script/Util.h"
#include "sprite/RolePicManager.h"

namespace quarnel {

const char* Main::StateName(EState value) {
    switch (value) {
    case EState::None: return "None";
    case EState::ResourceInitializing: return "ResourceInitializing";
    case EState::LuaInitializing: return "LuaInitializing";
    case EState::GameInitializing: return "GameInitializing";
    case EState::Complete: return "Complete";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

void Main::Enter(EState next) {
    state = next;
    Util::Log(StateName(next));
}

void Main::Start() {
    platform::Screen::SetSleepTimeout(platform::Screen::SleepTimeout::NeverSleep);
    platform::Screen::SetAutorotation({.landscapeLeft = true, .landscapeRight = true, .portrait = false,
                                       .portraitUpsideDown = false});
    // The static state may still hold the value an earlier instance left, so a new one goes back
    // to the beginning.
    state = EState::None;
}

void Main::Update() {
    switch (state) {
    case EState::None:
        Enter(EState::ResourceInitializing);
        NeritResourceManager::Initialize();
        break;
    case EState::ResourceInitializing:
        if (NeritResourceManager::initialized) Enter(EState::LuaInitializing);
        break;
    case EState::LuaInitializing:
        // The state moves on before the call, so the update is requested once and later frames
        // only poll for its result.
        Enter(EState::GameInitializing);
        NeritResourceManager::UpdateLuaScripts();
        break;
    case EState::GameInitializing:
        if (NeritResourceManager::luaInitialized) StartGame();
        break;
    case EState::Complete:
        if (luaManager) luaManager->CallFunction("Game.Update");
        break;
    }
}

// State first: a failing action leaves the machine in Complete, so start-up
// is not retried and the per-frame update goes on.
void Main::StartGame() {
    Enter(EState::Complete);
    // Must come first: the start-up command creates the LuaManager and NetworkManager looked up
    // below.
    AppFacade::Instance().StartUp();
    luaManager = Facade::GetManager<LuaManager>(ManagerName::Lua);
    luaManager->Initialize();
    luaManager->DoFile("Logic/Game");
    // Both files are run before OnInit and Game.Start, so their definitions exist by then.
    luaManager->DoFile("Logic/Network");
    if (auto* network = Facade::GetManager<net::NetworkManager>(ManagerName::Network)) network->OnInit();
    Util::CallMethod("Game", "Start");
}

void Main::OnApplicationFocus(bool focus) {
    if (luaManager) luaManager->CallFunction("Game.OnApplicationFocus", focus);
}

void Main::OnApplicationPause(bool pause) {
    if (luaManager) luaManager->CallFunction("Game.OnApplicationPause", pause);
}

void Main::OnApplicationQuit() {
    if (luaManager) luaManager->CallFunction("Game.OnApplicationQuit");
    sprite::RolePicManager::Clear();
}

}  // namespace quarnel
