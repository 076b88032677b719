/*
 * Applies process-wide settings on Awake, runs the loose-file update as an engine routine, and
 * takes down network scripts, script host and textures on destroy. The handle extraction_ ties
 * these together: CheckExtractResource sets it and OnDestroy stops it. A finished update comes
 * back through OnResourceInited into the scripts.
 */
#include "boot/GameManager.h"

#include "boot/LegacyResourceUpdate.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "framework/ThreadManager.h"
#include "net/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"
#include "resource/TextureManager.h"
#include "script/AppConst.h"
#include "script/LuaManager.h"
#include "script/Util.h"

namespace quarnel {

void GameManager::Awake() {
    gameObject()->setDontDestroyOnLoad(true);
    platform::Screen::SetSleepTimeout(platform::Screen::SleepTimeout::NeverSleep);
    platform::Application::SetTargetFrameRate(AppConst::GameFrameRate);
    initialize_ = true;
}

void GameManager::CheckExtractResource() {
    // Only a routine still running blocks the call; after one has finished, a new run may start.
    if (extraction_ && !extraction_->isDone()) return;
    Facade::AddManager<ThreadManager>(ManagerName::Thread);
    platform::Ref<ThreadManager> threads(Facade::GetManager<ThreadManager>(ManagerName::Thread));
    auto progress = [](const std::string& text) {
        if (Facade* facade = Facade::Current()) facade->SendMessageCommand(NotiConst::UPDATE_MESSAGE, text);
    };
    // The completion callback checks this reference, so a manager destroyed during the run is not
    // called.
    platform::Ref<GameManager> self(this);
    extraction_ = platform::Engine::Current()->StartRoutine(
        LegacyResourceUpdate::Run(threads, AppConst::WebUrl, AppConst::UpdateMode, progress, [self] {
            if (GameManager* manager = self.get()) manager->OnResourceInited();
        }));
}

void GameManager::OnResourceInited() {
    auto* host = Facade::GetManager<LuaManager>(ManagerName::Lua);
    if (host && host->isOpen()) host->CallFunction("Game.OnResourceInited");
}

void GameManager::OnDestroy() {
    platform::Engine* engine = platform::Engine::Current();
    if (extraction_ && engine) engine->StopRoutine(extraction_);
    // Unload comes before Close, while the network scripts still have their host.
    if (auto* network = Facade::GetManager<net::NetworkManager>(ManagerName::Network)) network->Unload();
    if (auto* host = Facade::GetManager<LuaManager>(ManagerName::Lua)) host->Close();
    TextureManager::Clear();
    Util::Log("~GameManager was destroyed");
}

}  // namespace quarnel
