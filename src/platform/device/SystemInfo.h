#pragma once

#include "platform/config/AppConfig.h"
#include "platform/device/DeviceFacts.h"

#include <filesystem>

namespace quarnel::platform {

// The device-information service: the facts of the device the game runs on.
// They come from the device profile named by app.json's "device_profile"
// (relative to the read-only directory or absolute) when there is one, else
// from the machine itself. Main thread only.
class SystemInfo {
public:
    // Detects the machine's facts on first use unless a profile or facts were set.
    static const DeviceFacts& Current();
    static void SetCurrent(DeviceFacts facts);
    // Loads the profile when the key is present; throws ConfigError or IoError
    // for a bad profile, so a wrong file stops the start.
    static void Configure(const AppConfig& config, const std::filesystem::path& readonlyDir);
};

}  // namespace quarnel::platform
