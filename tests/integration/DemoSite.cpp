/*
 * Stages and publishes the demo game, keeps a file server and a game server running for it, and
 * runs headless clients against the two. The constructor works in order of need: the staged source
 * feeds the publisher, and the published tree is what the file server serves. PrepareClient writes
 * what a client has to know into its folder, and Run finds it there through the paths alone, so a
 * folder is prepared before it is run. Both servers live as long as the object, unless
 * StopGameServer ends the game server earlier.
 */
#include "integration/DemoSite.h"

#include "integration/ServedClient.h"
#include "publish/PublishFixture.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quarnel::integration {

namespace fs = std::filesystem;
using publish::testing::ReadFile;
using publish::testing::WriteFile;

DemoSite::DemoSite(const fs::path& folder) : folder_(folder), gameLog_(folder / "gameserver.log") {
    const fs::path source = folder / "source", tree = folder / "tree";
    std::string output;
    if (RunProgram({"bash", QUARNEL_SOURCE_DIR "/scripts/stage-demo.sh", QUARNEL_TOOL, source.string()}, &output) !=
        0) {
        throw std::runtime_error("stage-demo.sh failed: " + output);
    }
    publish::TreePublisher::Publish(publish::testing::Options(source, tree, "rv1"));
    serve_ = std::make_unique<ServeProcess>(tree, folder / "certs");
    const fs::path config = folder / "gameserver-app.json";
    WriteFile(config, nlohmann::json{{"socket_xor", kClientSocketXor}}.dump());
    // The process is handed the config path at its start, so the file is written before this.
    gameServer_ = std::make_unique<GameServerProcess>(fs::path(QUARNEL_SOURCE_DIR) / "demo/server", config, gameLog_);
}

void DemoSite::PrepareClient(const fs::path& client, const std::string& stopAt, const DemoPlayer& player) const {
    const fs::path readonly = client / "readonly";
    WriteClientConfig(readonly, *serve_);
    // Files left from an earlier preparation would otherwise survive, and fs::copy without an
    // overwrite option fails on a file that already exists.
    fs::remove_all(readonly / "Resources");
    fs::copy(folder_ / "source/resources", readonly / "Resources", fs::copy_options::recursive);
    nlohmann::json config = nlohmann::json::parse(ReadFile(readonly / "app.json"));
    // With `stopAt` "LOBBY" the defines become DEMO_AUTOPLAY and DEMO_STOP_AT_LOBBY, replacing any
    // list already in the config.
    if (!stopAt.empty()) config["defines"] = {"DEMO_AUTOPLAY", "DEMO_STOP_AT_" + stopAt};
    WriteFile(readonly / "app.json", config.dump(2));
    WriteFile(readonly / "gameserver.json",
              nlohmann::json{{"host", "127.0.0.1"}, {"port", gameServer_->port()}}.dump());
    // Made an object up front, so a player who waits for nobody gets {} in the file and not null.
    nlohmann::json hears = nlohmann::json::object();
    for (const auto& [account, line] : player.hears) hears[account] = line;
    WriteFile(readonly / "demo-player.json", nlohmann::json{{"account", player.account},
                                                            {"password", player.password},
                                                            {"line", player.line},
                                                            {"hears", hears}}
                                                 .dump());
}

std::string DemoSite::StopGameServer() {
    // Stopped before the read, as the log is whole only once the server has ended.
    gameServer_->Stop();
    return ReadFile(gameLog_);
}

DemoRun DemoSite::Run(const fs::path& client, int frames) {
    DemoRun run;
    run.screenshot = client / "last.png";
    // The client appends to its log file: each run reads only its own.
    const fs::path logFile = client / "run.log";
    fs::remove(logFile);
    run.status = RunProgram({QUARNEL_CLIENT, "--readonly", (client / "readonly").string(), "--data",
                             (client / "data").string(), "--fast", "--frames", std::to_string(frames), "--log-file",
                             logFile.string(), "--screenshot", run.screenshot.string()},
                            &run.output);
    // A client that fails before opening its log leaves none; `log` then stays empty, and the
    // status and output tell what happened.
    std::error_code error;
    if (fs::exists(logFile, error)) run.log = ReadFile(logFile);
    return run;
}

}  // namespace quarnel::integration
