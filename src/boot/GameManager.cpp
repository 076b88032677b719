#include "boot/GameManager.h"

#include "framework/ManagerName.h"
#include "net/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/Screen.h"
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

void GameManager::OnDestroy() {
    if (auto* network = Facade::GetManager<net::NetworkManager>(ManagerName::Network)) network->Unload();
    if (auto* host = Facade::GetManager<LuaManager>(ManagerName::Lua)) host->Close();
    Util::Log("~GameManager was destroyed");
}

}  // namespace quarnel
