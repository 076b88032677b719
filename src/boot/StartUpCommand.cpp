/*
 * Sets up the client's managers when the start-up command runs. The network manager gets its
 * script and reachability objects right after creation, before Main calls its OnInit.
 */
#include "boot/StartUpCommand.h"

#include "boot/AppFacade.h"
#include "boot/GameManager.h"
#include "boot/LuaNetworkScripts.h"
#include "boot/PlatformReachability.h"
#include "boot/SocketCommand.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "framework/ObjectPoolManager.h"
#include "net/NetworkManager.h"
#include "script/LuaManager.h"

namespace quarnel {

void StartUpCommand::Execute(const Message&) {
    AppFacade& facade = AppFacade::Instance();
    // Registered before the network manager exists, so the first message it dispatches already has
    // a handler.
    facade.RegisterCommand<SocketCommand>(NotiConst::DISPATCH_MESSAGE);
    Facade::AddManager<LuaManager>(ManagerName::Lua);
    Facade::AddManager<net::NetworkManager>(ManagerName::Network);
    auto* network = Facade::GetManager<net::NetworkManager>(ManagerName::Network);
    network->SetScripts(std::make_shared<LuaNetworkScripts>());
    network->SetReachability(std::make_shared<PlatformReachability>());
    Facade::AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
    Facade::AddManager<GameManager>(ManagerName::Game);
}

}  // namespace quarnel
