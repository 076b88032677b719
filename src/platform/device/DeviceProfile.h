#pragma once

#include "platform/device/DeviceFacts.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace quarnel::platform {

// A device profile: a JSON object whose keys are the DeviceFacts field names
// ("systemMemorySize", "graphicsDeviceVersion", "npotSupport": "Full", ...).
// A profile describes a whole device: keys it leaves out read as unknown,
// never as facts of the machine the test or operator runs on.
class DeviceProfile {
public:
    // Throws ConfigError naming the file and the key on an unknown key or a
    // value of the wrong type; IoError or ConfigError when the file is unreadable.
    static DeviceFacts Load(const std::filesystem::path& file);
    static DeviceFacts FromJson(const nlohmann::json& profile, const std::string& source);
};

}  // namespace quarnel::platform
