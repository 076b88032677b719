#pragma once

#include "boot/SocketCommand.h"

namespace quarnel {

// Hands an event (code, buffer) to the script function EventManager.OnEvent.
class EventCommand final : public ControllerCommand {
public:
    void Execute(const Message& message) override;
};

}  // namespace quarnel
