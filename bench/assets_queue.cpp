// 1,000 asset requests over 20 archives in the store, all made in one frame,
// served by the resource manager's queue with frames paced at 60 per second:
// requests per second, archive opens (the queue must open each archive once:
// exactly 20), frames taken, and the longest frame while they load. The same
// 1,000 assets loaded synchronously straight from the archives give the
// side-by-side ratio.
#include "platform/assets/AssetArchive.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "publish/AssetArchiveWriter.h"
#include "resource/NeritResourceManager.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quarnel::NeritResourceManager;
using Clock = std::chrono::steady_clock;

constexpr int kArchives = 20;
constexpr int kAssetsPerArchive = 50;
// Together 20 x 50 = 1,000 assets of 4 KiB, about 4 MB of content before packing.
constexpr int kAssetBytes = 4096;
constexpr auto kFrame = std::chrono::microseconds(16667);

std::string ArchiveName(int archive) { return "pack" + std::to_string(archive); }
// The archive number is part of the name, as in a3_7, because the manager's asset table is keyed
// by this name alone and equal names would overwrite each other.
std::string AssetName(int archive, int asset) { return "a" + std::to_string(archive) + "_" + std::to_string(asset); }

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The store's archives as the publisher writes them, and their list entries.
void PublishStore(const fs::path& dir) {
    NeritResourceManager& manager = NeritResourceManager::instance();
    // Starts from an empty container; it has to exist before the loop below adds entries to it.
    manager.bundleContainer.emplace();
    for (int archive = 0; archive < kArchives; ++archive) {
        std::vector<quarnel::publish::SourceFile> files;
        std::vector<std::string> paths;
        for (int asset = 0; asset < kAssetsPerArchive; ++asset) {
            const std::string path = "tables/" + AssetName(archive, asset) + ".bytes";
            const fs::path file = dir / "source" / ArchiveName(archive) / path;
            fs::create_directories(file.parent_path());
            // Each asset is one letter repeated, chosen by its number modulo 26 so it stays within
            // a to z: asset 27 is all b.
            std::ofstream(file, std::ios::binary) << std::string(kAssetBytes, static_cast<char>('a' + asset % 26));
            files.push_back({path, file});
            paths.push_back(path);
        }
        const auto zip = quarnel::publish::AssetArchiveWriter::Write(files);
        // The data folder must exist by now, since opening a stream does not create folders; main
        // makes it first.
        std::ofstream(dir / "data" / (ArchiveName(archive) + ".bndl"), std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
        const quarnel::BundleInfo info(ArchiveName(archive), "archives/" + ArchiveName(archive), 0, 0, false, paths, {});
        manager.bundleContainer->bundles[info.name] = info;
        // Every asset name maps to the entry of its archive, so a request by asset name leads to
        // the archive to open.
        for (int asset = 0; asset < kAssetsPerArchive; ++asset) manager.assets[AssetName(archive, asset)] = info;
    }
}

// Every asset loaded straight from freshly opened archives, in seconds.
double DirectLoads(const fs::path& data) {
    // The timed span covers opening and unloading each archive as well as the loads themselves.
    const Clock::time_point start = Clock::now();
    std::size_t loaded = 0;
    for (int archive = 0; archive < kArchives; ++archive) {
        auto opened = quarnel::platform::AssetArchive::LoadFromFile(data / (ArchiveName(archive) + ".bndl"));
        // The comparison adds 1 for a loaded asset and 0 for a null one.
        for (int asset = 0; asset < kAssetsPerArchive; ++asset) loaded += opened->LoadAsset(AssetName(archive, asset)) != nullptr;
        opened->Unload(true);
    }
    const double seconds = Seconds(Clock::now() - start);
    if (loaded != kArchives * kAssetsPerArchive) std::fprintf(stderr, "direct loads: only %zu assets\n", loaded);
    return seconds;
}

}  // namespace

int main() {
    // The process id keeps simultaneous runs apart; the removal that follows clears anything left
    // by an earlier process with the same id.
    const fs::path dir = fs::temp_directory_path() / ("quarnel-bench-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "readonly");
    fs::create_directories(dir / "data");
    quarnel::platform::Log::SetConsoleEnabled(false);
    // Collects the log lines from which archive opens are counted further down.
    quarnel::platform::LogCapture log;
    int status = 0;
    {
        // The engine lives in an inner block so that it is destroyed before the folder holding its
        // archives is removed.
        quarnel::platform::Engine engine;
        quarnel::platform::Application::Configure(dir / "readonly", dir / "data");
        PublishStore(dir);
        engine.Step(0.016f);
        // Lines logged during setup and the first step are dropped, so the later count covers only
        // what the requests cause.
        log.Clear();

        int delivered = 0;
        const Clock::time_point start = Clock::now();
        for (int archive = 0; archive < kArchives; ++archive) {
            for (int asset = 0; asset < kAssetsPerArchive; ++asset) {
                // All requests are issued before the next engine step, under the one tag that
                // Unload is given afterwards. The callback counts only assets that arrive
                // non-null.
                NeritResourceManager::Load(AssetName(archive, asset), "bench",
                                           [&delivered](const std::string&, quarnel::platform::Object* loaded,
                                                        const std::any&) { delivered += loaded != nullptr; },
                                           {});
            }
        }
        int frames = 0;
        Clock::duration longest{};
        // The cap of 3,600 frames, about a minute at this pace, ends the wait if some request
        // never delivers an asset.
        while (delivered < kArchives * kAssetsPerArchive && frames < 60 * 60) {
            const Clock::time_point frameStart = Clock::now();
            engine.Step(1.0f / 60);
            const Clock::duration spent = Clock::now() - frameStart;
            // Taken before the sleep, so idle time does not count towards the longest frame.
            longest = std::max(longest, spent);
            ++frames;
            // Sleeps for the rest of the frame: a step of 4 ms leaves about 12.7 ms. A step that
            // overruns is followed at once by the next.
            if (spent < kFrame) std::this_thread::sleep_for(kFrame - spent);
        }
        // This time includes the pacing sleeps, so 30 frames take about half a second however
        // little work they hold. The ratio to direct loading printed below therefore reflects
        // pacing as well as loading cost.
        const double queueSeconds = Seconds(Clock::now() - start);
        // Counted before DirectLoads opens the same archives again. The match is on log wording,
        // so a change to that message would bring the count to 0 and make the run exit with 1.
        const std::size_t opens = log.Count("\" From file://");
        NeritResourceManager::Unload("bench");
        engine.Step(0.016f);

        const double directSeconds = DirectLoads(dir / "data");
        const int requests = kArchives * kAssetsPerArchive;
        std::printf("asset queue: %d requests over %d archives, %d delivered\n", requests, kArchives, delivered);
        std::printf("  requests per second: %.0f (%.3f s, %d frames at 60 per second)\n", delivered / queueSeconds,
                    queueSeconds, frames);
        std::printf("  archive opens: %zu (expected %d)\n", opens, kArchives);
        std::printf("  longest frame while loading: %.2f ms\n", Seconds(longest) * 1000);
        std::printf("  direct synchronous loads per second: %.0f; queue / direct time ratio %.1fx\n",
                    requests / directSeconds, queueSeconds / directSeconds);
        // Only missing deliveries or a wrong number of opens fail the run; the timings never do.
        if (delivered != requests || opens != static_cast<std::size_t>(kArchives)) status = 1;
    }
    fs::remove_all(dir);
    return status;
}
