#pragma once

#include "net/DataBuffer.h"
#include "net/GameSession.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarnel::netscript {

// A connected client as the handler scripts see it (Quarnel.Session). Its
// replies put the message code before the body. Once the client is gone
// the object stays valid in Lua but every operation raises an error.
class ScriptSession {
public:
    explicit ScriptSession(net::GameSession& session);

    double id() const { return static_cast<double>(id_); }
    const std::string& peer() const { return peer_; }
    bool connected() const { return session_ != nullptr; }
    // The account a login handler admitted, "" until then.
    std::string account;

    void Send(std::uint16_t code, const std::shared_ptr<net::DataBuffer>& body);
    void Broadcast(std::uint16_t code, const std::shared_ptr<net::DataBuffer>& body);
    void Close(const std::string& reason);
    // The client disconnected.
    void Detach() { session_ = nullptr; }

private:
    net::GameSession& Require() const;

    net::GameSession* session_;
    std::uint64_t id_;
    std::string peer_;
};

}  // namespace quarnel::netscript
