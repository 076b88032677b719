#include "platform/engine/Application.h"

#include <atomic>

namespace quarnel::platform {
namespace {

std::filesystem::path readonlyDir;
std::filesystem::path dataDir;
std::atomic<bool> quit{false};

}  // namespace

void Application::Configure(std::filesystem::path readonlyPath, std::filesystem::path dataPath) {
    readonlyDir = std::move(readonlyPath);
    dataDir = std::move(dataPath);
}

const std::filesystem::path& Application::readonlyPath() { return readonlyDir; }
const std::filesystem::path& Application::dataPath() { return dataDir; }

void Application::Quit() { quit = true; }
bool Application::quitRequested() { return quit; }
void Application::ResetQuit() { quit = false; }

}  // namespace quarnel::platform
