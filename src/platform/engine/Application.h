#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quarnel::platform {

// Process-wide application facts: where the installation's read-only data and
// the writable local store live, and whether a quit was asked for.
class Application {
public:
    static void Configure(std::filesystem::path readonlyPath, std::filesystem::path dataPath);
    // The read-only data directory that comes with the installation.
    static const std::filesystem::path& readonlyPath();
    // The writable data directory (the local store).
    static const std::filesystem::path& dataPath();

    // Opens an http or https address in the desktop's browser (xdg-open, run
    // without a shell). Throws ArgumentError for any other address.
    static void OpenURL(const std::string& url);
    // Tests replace the opener to see what would be opened.
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // The platform family the game is told it runs on: this build presents
    // itself as Android, never as an Apple platform.
    static constexpr bool isApplePlatform = false;

    // Asks the frame loop to end after the current frame; safe in a signal handler.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();

    // Frames per second the frame loop paces itself to; 0 or less asks for
    // the platform's default (kDefaultFrameRate).
    static constexpr int kDefaultFrameRate = 60;
    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();
    // The rate the loop paces to: the target, or the default when none is set.
    static int pacedFrameRate();
    // Display refreshes per frame (0: vertical sync off, the loop paces to
    // the target frame rate alone).
    static void SetVSyncCount(int count);
    static int vSyncCount();
};

}  // namespace quarnel::platform
