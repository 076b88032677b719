#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quarnel::net {

// The script side of the network manager: the global table "Network" with
// Start, Unload and OnSocket. The script host implements it; until it says
// OnSocket is there, events wait in the queue.
class NetworkScripts {
public:
    virtual ~NetworkScripts() = default;

    // Calls Network.<function>() with no arguments; does nothing when the
    // script host is absent.
    virtual void Call(std::string_view function) = 0;
    // True when Network.OnSocket can be called now (the script host is there,
    // its state is open and the function exists); looks it up again as needed.
    virtual bool HasOnSocket() = 0;
    // Network.OnSocket(code, data), data nil when absent. Throws on a script error.
    virtual void OnSocket(int code, std::optional<std::span<const std::uint8_t>> data) = 0;
};

}  // namespace quarnel::net
