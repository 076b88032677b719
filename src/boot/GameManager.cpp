#include "boot/GameManager.h"

#include "boot/NotiConst.h"
#include "net/NetworkManager.h"
#include "script/LuaManager.h"
#include "script/Util.h"

namespace quarnel {

void GameManager::Awake() {
    gameObject()->setDontDestroyOnLoad(true);
    initialize_ = true;
}

void GameManager::OnDestroy() {
    if (auto* network = Facade::GetManager<net::NetworkManager>(ManagerName::Network)) network->Unload();
    if (auto* host = Facade::GetManager<LuaManager>(ManagerName::Lua)) host->Close();
    Util::Log("~GameManager was destroyed");
}

}  // namespace quarnel
