#pragma once

#include <filesystem>

namespace quarnel::app {

// Reads "app.json" from the read-only directory and configures every host
// subsystem from it; registers the component types scene files may name and
// the script surface. Throws ConfigError naming the bad key.
void SetUpHost(const std::filesystem::path& readonlyDir);

}  // namespace quarnel::app
