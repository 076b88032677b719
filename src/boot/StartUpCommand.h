#pragma once

#include "framework/ICommand.h"

namespace quarnel {

// Registers SocketCommand and creates the managers the client uses, in this
// order: "LuaManager", "NetworkManager", "ObjectPoolManager", "GameManager".
class StartUpCommand final : public ControllerCommand {
public:
    void Execute(const Message& message) override;
};

}  // namespace quarnel
