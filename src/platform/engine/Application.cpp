/*
 * Keeps the process's paths, quit flag and frame pacing settings in file-level variables, and
 * hands web addresses to a replaceable opener. Both paths are empty until Configure runs. Only the
 * quit flag is atomic; the other values have no locking.
 */
#include "platform/engine/Application.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <thread>

extern char** environ;

namespace quarnel::platform {
namespace {

std::filesystem::path readonlyDir;
std::filesystem::path dataDir;
std::atomic<bool> quit{false};
int frameRate = 0;
int vSyncCountSetting = 1;
// Quit is called from the client's signal handlers.
static_assert(std::atomic<bool>::is_always_lock_free);

void SpawnBrowser(const std::string& url) {
    pid_t pid = 0;
    char program[] = "xdg-open";
    std::string argument = url;
    // The address is a single argument and no shell reads it, so characters such as & or ; have no
    // special effect.
    char* argv[] = {program, argument.data(), nullptr};
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot open " + url + ": xdg-open is not available");
        return;
    }
    // Waiting for the child keeps it from staying a zombie; the detached thread does so without
    // holding up the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

std::function<void(const std::string&)>& Opener() {
    static std::function<void(const std::string&)> opener = SpawnBrowser;
    return opener;
}

}  // namespace

void Application::Configure(std::filesystem::path readonlyPath, std::filesystem::path dataPath) {
    readonlyDir = std::move(readonlyPath);
    dataDir = std::move(dataPath);
}

const std::filesystem::path& Application::readonlyPath() { return readonlyDir; }
const std::filesystem::path& Application::dataPath() { return dataDir; }

void Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        throw ArgumentError("only http and https addresses are opened: " + url);
    }
    Opener()(url);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    // An empty function brings the default browser opener back.
    Opener() = opener ? std::move(opener) : SpawnBrowser;
}

void Application::Quit() { quit = true; }
bool Application::quitRequested() { return quit; }
void Application::ResetQuit() { quit = false; }

void Application::SetTargetFrameRate(int framesPerSecond) { frameRate = framesPerSecond; }
int Application::targetFrameRate() { return frameRate; }
// A target of 30 gives 30, while 0 or -1 gives 60.
int Application::pacedFrameRate() { return frameRate > 0 ? frameRate : kDefaultFrameRate; }
void Application::SetVSyncCount(int count) { vSyncCountSetting = std::max(count, 0); }
int Application::vSyncCount() { return vSyncCountSetting; }

}  // namespace quarnel::platform
