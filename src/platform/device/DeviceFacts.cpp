/*
 * Turns the device enumerations into fixed names; the returned views refer to string literals and
 * so never expire.
 */
#include "platform/device/DeviceFacts.h"

namespace quarnel::platform {

std::string_view ToString(NPOTSupport support) {
    switch (support) {
        case NPOTSupport::None: return "None";
        case NPOTSupport::Restricted: return "Restricted";
        case NPOTSupport::Full: return "Full";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "None";
}

std::string_view ToString(DeviceType type) {
    switch (type) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    return "Unknown";
}

}  // namespace quarnel::platform
