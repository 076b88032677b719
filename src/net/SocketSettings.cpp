/*
 * Reads the socket settings from the app config and refuses values out of range.
 */
#include "net/SocketSettings.h"

#include "platform/core/Error.h"

namespace quarnel::net {

SocketSettings SocketSettings::FromConfig(const platform::AppConfig& config) {
    SocketSettings settings;
    settings.xorKey = static_cast<std::uint8_t>(config.RequireInt("socket_xor", 0, 255));
    double seconds = config.NumberOr("connect_timeout_s", 10);
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(seconds > 0 && seconds <= 3600)) {
        throw platform::ConfigError("app.json: \"connect_timeout_s\" must be between 0 and 3600 seconds");
    }
    // Fractions of a second survive, those of a millisecond are cut: 2.5 becomes 2500 ms.
    settings.connectTimeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    return settings;
}

}  // namespace quarnel::net
