/*
 * Gives scripts access to a network session through a borrowed pointer. Outgoing messages are
 * framed as a 16-bit code followed by the body, and every forwarded call goes through Require,
 * which throws once Detach has cleared the pointer.
 */
#include "netscript/ScriptSession.h"

#include "platform/core/Error.h"

#include <vector>

namespace quarnel::netscript {
namespace {

std::vector<std::uint8_t> Message(std::uint16_t code, const std::shared_ptr<net::DataBuffer>& body) {
    net::DataBuffer message;
    message.WriteUInt16(code);
    // A null body is allowed and gives a message of the code alone.
    if (body) message.WriteBytes(body->ToBytes());
    return message.ToBytes();
}

}  // namespace

// Id and peer are stored here so that Require can still name the session after Detach.
ScriptSession::ScriptSession(net::GameSession& session)
    : session_(&session), id_(session.id()), peer_(session.peer()) {}

void ScriptSession::Send(std::uint16_t code, const std::shared_ptr<net::DataBuffer>& body) {
    Require().Send(Message(code, body));
}

void ScriptSession::Broadcast(std::uint16_t code, const std::shared_ptr<net::DataBuffer>& body) {
    Require().Broadcast(Message(code, body));
}

void ScriptSession::Close(const std::string& reason) { Require().Close(reason); }

net::GameSession& ScriptSession::Require() const {
    if (!session_) throw platform::StateError("session " + std::to_string(id_) + " (" + peer_ + ") is closed");
    return *session_;
}

}  // namespace quarnel::netscript
