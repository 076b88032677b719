/*
 * Starts the tool as a child process and reads its output line by line until one names the port,
 * so a constructed object has a server that is already listening. The lines read on the way are
 * kept for the tests.
 */
#include "integration/GameServerProcess.h"

#include <cctype>
#include <csignal>
#include <stdexcept>

namespace quarnel::integration {

GameServerProcess::GameServerProcess(const std::filesystem::path& handlers, const std::filesystem::path& config,
                                     const std::filesystem::path& logFile)
    : process_(std::make_unique<ChildProcess>(std::vector<std::string>{
          QUARNEL_TOOL, "gameserver", "--handlers", handlers.string(), "--config", config.string(), "--log-file",
          logFile.string()})) {
    const std::string listening = "gameserver listening on 127.0.0.1:";
    while (auto line = process_->ReadLine()) {
        printed_.push_back(*line);
        const std::size_t at = line->find(listening);
        if (at == std::string::npos) continue;
        const std::string port = line->substr(at + listening.size());
        // The digit check keeps std::stoi from throwing on a line with no number after the colon;
        // such a line is passed over and reading goes on.
        if (!port.empty() && std::isdigit(static_cast<unsigned char>(port.front()))) {
            port_ = static_cast<std::uint16_t>(std::stoi(port));
            return;
        }
    }
    // Reached when the output ends without a port line, for instance because the tool refused its
    // handlers and exited.
    throw std::runtime_error("quarnel-tool gameserver printed no port");
}

int GameServerProcess::Stop() { return process_->Stop(SIGTERM); }

}  // namespace quarnel::integration
