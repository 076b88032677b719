// The built client told to stop by a signal: it ends like a quit, with the
// scripts' OnApplicationQuit run and exit status 0.
#include "integration/ServedClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// Start and OnApplicationQuit each leave a marker file in the client's data folder, which lets the
// test see from outside how far the scripts got.
const char* kGame = R"(
Game = {}
function Game.Start() NeritResourceManager.WriteText("Started", "1") end
function Game.Update() end
function Game.OnApplicationFocus(focus) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() NeritResourceManager.WriteText("QuitRan", "1") end
)";

// Polls every 10 ms, 6000 times at most, so about a minute; the last check tells a found file from
// a timeout.
bool WaitForFile(const fs::path& path) {
    for (int i = 0; i < 6000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

TEST(ClientQuitTest, InterruptAndTerminateEndTheClientAsAQuit) {
    TempFolder temp;
    const fs::path tree = temp.path / "tree", readonly = temp.path / "readonly";
    WriteSource(temp.path / "source", {{"lua/Logic/Game.lua", kGame}, {"lua/Logic/Network.lua", kIdleNetworkScript}});
    publish::TreePublisher::Publish(Options(temp.path / "source", tree, "rv1"));
    ServeProcess serve(tree, temp.path / "certs");
    WriteClientConfig(readonly, serve);

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        // Each signal gets its own store. In a shared one, the markers left by the SIGINT run
        // would satisfy the SIGTERM run's checks at once.
        const fs::path data = temp.path / ("data-" + std::to_string(signal));
        const fs::path log = temp.path / ("client-" + std::to_string(signal) + ".log");
        ChildProcess client({QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(), "--log-file",
                             log.string()});
        // The signal may go out only after Game.Start has run, or it would test an interrupted
        // boot instead of a quit.
        ASSERT_TRUE(WaitForFile(data / "Started")) << ReadFile(log);
        // Stop returns once the process has ended, so QuitRan can be checked below without
        // polling.
        const int status = client.Stop(signal);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(data / "QuitRan")) << ReadFile(log);
    }
}

}  // namespace
}  // namespace quarnel::integration
