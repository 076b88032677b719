/*
 * Forwards the message through ForwardSocketBody, which ignores any body that is not a
 * SocketMessageBody.
 */
#include "boot/EventCommand.h"

namespace quarnel {

void EventCommand::Execute(const Message& message) { ForwardSocketBody(message, "EventManager", "OnEvent"); }

}  // namespace quarnel
