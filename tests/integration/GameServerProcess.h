#pragma once

#include "integration/ChildProcess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::integration {

// The built `quarnel-tool gameserver` on a handler folder, as a child
// process on a loopback port the OS picks, logging to a file.
class GameServerProcess {
public:
    // `config` is an app.json holding the scramble key. Throws
    // std::runtime_error when the tool does not report its port.
    GameServerProcess(const std::filesystem::path& handlers, const std::filesystem::path& config,
                      const std::filesystem::path& logFile);

    std::uint16_t port() const { return port_; }
    // What the tool printed up to its port line.
    const std::vector<std::string>& printed() const { return printed_; }
    // Stops the server (SIGTERM), so its log file is whole; its exit status.
    int Stop();

private:
    std::unique_ptr<ChildProcess> process_;
    std::uint16_t port_ = 0;
    std::vector<std::string> printed_;
};

}  // namespace quarnel::integration
