#pragma once

#include "platform/config/AppConfig.h"

#include <filesystem>
#include <optional>

namespace quarnel::platform {

// How every web request is made: extra trusted CAs (the system trust store is
// always used as well) and the time bounds. Verification cannot be turned off.
struct WebSettings {
    std::optional<std::filesystem::path> caFile;
    double requestTimeoutSeconds = 30;
    double connectTimeoutSeconds = 10;

    // From app.json: "ca_file" (relative to the read-only directory or
    // absolute; a readable file of PEM certificates), "request_timeout_s",
    // "connect_timeout_s". Throws ConfigError naming the key.
    static WebSettings FromConfig(const AppConfig& config, const std::filesystem::path& readonlyDir);

    static const WebSettings& Current();
    static void SetCurrent(WebSettings settings);
};

}  // namespace quarnel::platform
