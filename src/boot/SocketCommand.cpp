/*
 * Unpacks a socket message and calls a script function with its code and buffer; both socket and
 * event commands use it.
 */
#include "boot/SocketCommand.h"

#include "net/DataBuffer.h"
#include "script/Util.h"

#include <any>

namespace quarnel {

void ForwardSocketBody(const Message& message, const char* module, const char* function) {
    // The pointer form of any_cast gives null for another type instead of throwing.
    const auto* body = std::any_cast<SocketMessageBody>(&message.Body());
    if (!body) return;
    Util::CallMethod(module, function, body->first, body->second);
}

void SocketCommand::Execute(const Message& message) { ForwardSocketBody(message, "Network", "OnSocket"); }

}  // namespace quarnel
