#include "client/BuiltInScene.h"
#include "client/HostSetup.h"
#include "client/ViewerScene.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputRecording.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace quarnel;

namespace {

constexpr int kExitMissedScreenshot = 1;
constexpr int kExitBadStart = 2;
constexpr int kPresenterWidth = 1280;
constexpr int kPresenterHeight = 720;

// A picture of the frame the run has reached after `frame` frames.
struct FrameShot {
    long frame = 0;
    fs::path file;
};

struct Options {
    fs::path readonlyDir;
    fs::path dataDir;
    long frames = -1;
    bool fast = false;
    fs::path logFile;
    fs::path screenshot;
    // Sorted by frame.
    std::vector<FrameShot> shots;
    bool window = false;
    fs::path recordFile;
    fs::path replayFile;
    // --viewer: the character viewer instead of the game; a folder of role pictures may follow.
    std::optional<fs::path> viewer;
};

// Where each frame's input comes from (the window or a replay) and where
// it is written down.
struct FrameInput {
    std::optional<platform::InputReplay> replay;
    // Until its last event the replay stands in for the window's input.
    bool replaying() const { return replay && !replay->finished(); }
    std::optional<platform::InputRecording> recording;

    // Records the event under `frame` (when recording) and hands it to the
    // current event system.
    platform::InputSink SinkFor(std::uint64_t frame) {
        return [this, frame](const platform::InputEvent& event) {
            if (recording) recording->Add(frame, event);
            if (platform::EventSystem* eventSystem = platform::EventSystem::current()) {
                platform::DeliverInput(*eventSystem, event);
            }
        };
    }
};

// The window's input goes to the scene's event system; one is added when
// the scene has none.
platform::EventSystem& EnsureEventSystem(platform::Scene& scene) {
    if (platform::EventSystem* current = platform::EventSystem::current()) return *current;
    return *scene.CreateObject("EventSystem").AddComponent<platform::EventSystem>();
}

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quarnel";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/quarnel";
    return fs::current_path() / "quarnel-data";
}

fs::path DefaultReadonlyDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    return exe.parent_path().parent_path() / "share" / "quarnel";
}

std::size_t CountObjects(const platform::Scene& scene) {
    std::size_t count = 0;
    scene.ForEachObject([&](platform::GameObject&) { ++count; });
    return count;
}

// Ctrl-C in a terminal or SIGTERM from a service manager ends the client as
// a quit does: the frame finishes and OnApplicationQuit runs. The handler is
// reset once it ran, so a second signal ends the process at once.
void QuitOnSignal(int) { platform::Application::Quit(); }

void QuitOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = QuitOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The read-only data's scene when there is one, else the built-in first
// scene. Returns the scene's name for the log; throws what the load throws.
std::string LoadFirstScene(platform::Engine& engine, const Options& options) {
    fs::path sceneFile = options.readonlyDir / "scenes" / "Main.scene.json";
    if (!fs::exists(sceneFile)) {
        app::BuildBuiltInScene(engine.scene());
        return "built-in first scene";
    }
    engine.LoadScene(sceneFile);
    return sceneFile.string();
}

std::string StartGame(platform::Engine& engine, const Options& options) {
    app::SetUpHost(options.readonlyDir);
    return LoadFirstScene(engine, options);
}

// The viewer runs no scripts and reaches no server: it needs no build
// configuration, so an artist can run it on a bare installation.
std::string StartViewer(platform::Engine& engine, const fs::path& pictureFolder) {
    app::BuildViewerScene(engine.scene(), pictureFolder.empty() ? std::nullopt : std::optional(pictureFolder));
    return "character viewer";
}

std::unique_ptr<platform::Presenter> MakePresenter(platform::Engine& engine, const Options& options) {
    std::unique_ptr<platform::Presenter> presenter;
    if (options.window) {
        // Only a window run is heard; every other run plays into SDL's dummy driver.
        platform::AudioMixer::SetDeviceWanted(true);
        presenter = platform::Presenter::CreateWindow(kPresenterWidth, kPresenterHeight, "Quarnel");
    } else if (!options.screenshot.empty() || !options.shots.empty()) {
        presenter = platform::Presenter::CreateOffscreen(kPresenterWidth, kPresenterHeight);
    }
    if (presenter) {
        engine.SetDrawHook([&engine, p = presenter.get()] {
            p->Draw(engine.scene());
            p->Present();
        });
    }
    return presenter;
}

// "FRAME:FILE", FRAME a count of frames; nothing when it is not that.
std::optional<FrameShot> ParseFrameShot(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    FrameShot shot;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, shot.frame);
    if (error != std::errc() || end != text.data() + colon || shot.frame < 1) return std::nullopt;
    shot.file = text.substr(colon + 1);
    return shot;
}

void SaveScreenshot(const platform::Presenter& presenter, const fs::path& file, long frame) {
    presenter.SavePng(file);
    platform::Log::Info("Screenshot after frame " + std::to_string(frame) + ": " + file.string());
    std::cout << "quarnel: wrote " << file.string() << "\n";
}

// Steps frames paced to the game's rate until the frame count is reached, a
// quit is asked for or the window closes, writing the pictures asked for on
// the way. Until its last event a replay stands in for the window's input
// (which then only closes it). Returns the frames run.
// `fixedClock`, when given, is the engine's real-time clock and moves by each
// frame's step, so nothing in a frame depends on how fast the machine is.
long RunFrames(platform::Engine& engine, platform::Presenter* presenter, const Options& options, FrameInput& input,
               platform::ManualClock* fixedClock) {
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    auto nextShot = options.shots.begin();
    while ((options.frames < 0 || frame < options.frames) && !platform::Application::quitRequested()) {
        // Read every frame: the game sets its rate once its managers start.
        const double frameSeconds = 1.0 / platform::Application::pacedFrameRate();
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        if (!options.fast && dt < frameSeconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(frameSeconds - dt));
            now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
        }
        last = now;
        const platform::InputSink sink = input.SinkFor(static_cast<std::uint64_t>(frame));
        if (input.replay) input.replay->Feed(static_cast<std::uint64_t>(frame), sink);
        if (options.window && !presenter->PumpEvents(input.replaying() ? platform::InputSink{} : sink)) break;
        const float step = static_cast<float>(options.fast ? frameSeconds : dt);
        if (fixedClock) fixedClock->Advance(step);
        engine.Step(step);
        ++frame;
        for (; nextShot != options.shots.end() && nextShot->frame == frame; ++nextShot) {
            SaveScreenshot(*presenter, nextShot->file, frame);
        }
    }
    return frame;
}

FrameInput OpenFrameInput(const Options& options) {
    FrameInput input;
    if (!options.replayFile.empty()) input.replay.emplace(platform::InputRecording::Load(options.replayFile));
    if (!options.recordFile.empty()) input.recording.emplace();
    return input;
}

int Run(const Options& options) {
    FrameInput input = OpenFrameInput(options);
    fs::create_directories(options.dataDir);
    platform::Application::Configure(options.readonlyDir, options.dataDir);
    platform::Log::OpenFile(options.logFile.empty() ? options.dataDir / "quarnel.log" : options.logFile);
    // A fast replay runs on a clock of its own (see RunFrames): the frame
    // budget and real-time animations then come out the same every run.
    std::shared_ptr<platform::ManualClock> fixedClock;
    if (options.fast && input.replay) fixedClock = std::make_shared<platform::ManualClock>();
    platform::Engine engine(fixedClock ? std::shared_ptr<platform::Clock>(fixedClock)
                                       : std::make_shared<platform::SteadyClock>());
    std::string sceneName;
    try {
        sceneName = options.viewer ? StartViewer(engine, *options.viewer) : StartGame(engine, options);
    } catch (const std::exception& e) {
        std::cerr << "quarnel: " << e.what() << "\n";
        return kExitBadStart;
    }
    platform::Log::Info("Scene loaded: " + sceneName);

    std::unique_ptr<platform::Presenter> presenter = MakePresenter(engine, options);
    if (options.window || input.replay) EnsureEventSystem(engine.scene());
    const long frame = RunFrames(engine, presenter.get(), options, input, fixedClock.get());
    if (input.recording) {
        input.recording->Save(options.recordFile);
        std::cout << "quarnel: recorded " << input.recording->entries().size() << " input events in "
                  << options.recordFile.string() << "\n";
    }
    if (!options.screenshot.empty()) {
        if (frame == 0) presenter->Draw(engine.scene());
        SaveScreenshot(*presenter, options.screenshot, frame);
    }
    const long missed =
        std::ranges::count_if(options.shots, [frame](const FrameShot& shot) { return shot.frame > frame; });
    engine.SetDrawHook(nullptr);
    engine.SendApplicationQuit();

    std::cout << "quarnel: ran " << frame << " frames of the " << sceneName << " (" << CountObjects(engine.scene())
              << " objects, " << engine.time() << " s of game time)\n";
    if (missed > 0) {
        std::cerr << "quarnel: the run ended after frame " << frame << ", before " << missed
                  << " of the --screenshot-at pictures\n";
        return kExitMissedScreenshot;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"quarnel: the Quarnel game client"};
    cli.add_option("--readonly", options.readonlyDir, "read-only data directory of the installation")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data", options.dataDir, "writable data directory (the local store)");
    cli.add_option("--frames", options.frames, "run this many frames, then exit 0");
    cli.add_flag("--fast", options.fast, "do not pace frames to the target frame rate");
    cli.add_option("--log-file", options.logFile, "log file (default: quarnel.log in the data directory)");
    cli.add_option("--screenshot", options.screenshot, "draw offscreen and write the last frame to this PNG file");
    std::vector<std::string> shots;
    cli.add_option("--screenshot-at", shots,
                   "FRAME:FILE: write the picture after FRAME frames to this PNG file (repeatable)");
    cli.add_flag("--window", options.window, "open a window and take mouse, touch and keyboard input");
    cli.add_option("--record", options.recordFile,
                   "write the input (of the window or the replay) with its frame numbers to this file on exit");
    cli.add_option("--replay", options.replayFile,
                   "feed the input recorded in this file at its frames (the window's own input is taken after "
                   "its last event)")
        ->check(CLI::ExistingFile);
    fs::path viewerFolder;
    cli.add_option("--viewer", viewerFolder,
                   "open the character viewer; role pictures from this folder of .jmxa files (default: the store's)")
        ->expected(0, 1)
        ->check(CLI::ExistingDirectory);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quarnel: " << e.what() << " (see --help)\n";
        return kExitBadStart;
    }
    if (cli.count("--viewer")) options.viewer = viewerFolder;
    if (options.frames < -1 || (options.frames < 0 && cli.count("--frames"))) {
        std::cerr << "quarnel: --frames must be 0 or more (see --help)\n";
        return kExitBadStart;
    }
    if (!options.recordFile.empty() && !options.window && options.replayFile.empty()) {
        std::cerr << "quarnel: --record needs input: --window or --replay (see --help)\n";
        return kExitBadStart;
    }
    for (const std::string& text : shots) {
        std::optional<FrameShot> shot = ParseFrameShot(text);
        if (!shot) {
            std::cerr << "quarnel: --screenshot-at takes FRAME:FILE with FRAME 1 or more, not \"" << text
                      << "\" (see --help)\n";
            return kExitBadStart;
        }
        options.shots.push_back(*shot);
    }
    std::ranges::stable_sort(options.shots, {}, &FrameShot::frame);
    if (!options.screenshot.empty() && options.frames < 0) options.frames = 1;
    if (options.readonlyDir.empty()) options.readonlyDir = DefaultReadonlyDir(argv[0]);
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    QuitOnTerminationSignals();
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "quarnel: " << e.what() << "\n";
        return kExitBadStart;
    }
}
