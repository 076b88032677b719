#pragma once

#include "platform/config/AppConfig.h"

#include <filesystem>

namespace quarnel::app {

// Configures every host subsystem from the build configuration; registers
// the component types scene files may name and the script surface. Throws
// ConfigError naming the bad key.
void SetUpHost(platform::AppConfig config, const std::filesystem::path& readonlyDir);
// The same with "app.json" read from the read-only directory.
void SetUpHost(const std::filesystem::path& readonlyDir);
// Every component type a scene file of the client may name.
void RegisterComponentTypes();

}  // namespace quarnel::app
