#pragma once

#include "integration/GameServerProcess.h"
#include "integration/LocalServers.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace quarnel::integration {

// Who a headless demo client plays, and the lines of others it waits for.
struct DemoPlayer {
    std::string account;
    std::string password;
    std::string line;
    std::map<std::string, std::string> hears;
};

// What a client run left: its exit code and output, its log, its last frame.
struct DemoRun {
    int status = -1;
    std::string output;
    std::string log;
    std::filesystem::path screenshot;
};

// The demo game as `make demo` sets it up, inside `folder`: demo/source
// staged with its generated art and published, served over HTTPS, and the
// game server running demo/server's handlers, every server on its own
// loopback port.
class DemoSite {
public:
    // Throws std::runtime_error when staging fails or a server does not start.
    explicit DemoSite(const std::filesystem::path& folder);

    // Stops the game server; everything it logged.
    std::string StopGameServer();

    // A client folder (readonly/, with the staged built-in resources, and
    // data/ below `client`) playing `player`
    // with the demo's own input until the screen `stopAt` (upper case) settles;
    // with an empty `stopAt`, only with the input the run is given.
    void PrepareClient(const std::filesystem::path& client, const std::string& stopAt,
                       const DemoPlayer& player) const;
    // Runs the prepared client headless, to its stop or `frames`.
    static DemoRun Run(const std::filesystem::path& client, int frames = 1500);

private:
    std::filesystem::path folder_;
    std::filesystem::path gameLog_;
    std::unique_ptr<ServeProcess> serve_;
    std::unique_ptr<GameServerProcess> gameServer_;
};

}  // namespace quarnel::integration
