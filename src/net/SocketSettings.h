#pragma once

#include "platform/config/AppConfig.h"

#include <chrono>
#include <cstdint>

namespace quarnel::net {

// The socket's build configuration from app.json: the scramble key
// ("socket_xor", required, 0-255; a secret, never logged) and the bound on a
// connection attempt ("connect_timeout_s", default 10).
struct SocketSettings {
    std::uint8_t xorKey = 0;
    std::chrono::milliseconds connectTimeout{10000};

    // Throws ConfigError naming the key that is missing or wrong.
    static SocketSettings FromConfig(const platform::AppConfig& config);
};

}  // namespace quarnel::net
