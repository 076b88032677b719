#pragma once

#include "framework/ICommand.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace quarnel {
namespace net {
class DataBuffer;
}

// Body of "DispatchMessage" and of EventCommand: an event code and its buffer.
using SocketMessageBody = std::pair<std::int32_t, std::shared_ptr<net::DataBuffer>>;

// Calls module.function(code, buffer) when the message carries such a body.
void ForwardSocketBody(const Message& message, const char* module, const char* function);

// Hands a network event to the script function Network.OnSocket.
class SocketCommand final : public ControllerCommand {
public:
    void Execute(const Message& message) override;
};

}  // namespace quarnel
