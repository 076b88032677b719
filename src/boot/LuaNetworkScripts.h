#pragma once

#include "binder/LuaFunctionRef.h"
#include "net/NetworkScripts.h"

namespace quarnel {

// The script table "Network" seen by the network manager, through the
// script host registered as "LuaManager". The OnSocket handle is cached and
// looked up again once its state has closed (a restart opens a new one).
class LuaNetworkScripts final : public net::NetworkScripts {
public:
    void Call(std::string_view function) override;
    bool HasOnSocket() override;
    void OnSocket(int code, std::optional<std::span<const std::uint8_t>> data) override;

private:
    binding::LuaFunctionRef onSocket_;
};

}  // namespace quarnel
