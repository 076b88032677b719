// TextureManager lookups per second (GetJpg of cached pictures, with its use
// counting and time stamp) against a plain std::unordered_map lookup of the
// same names; the ratio is printed last.
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/Log.h"
#include "resource/ImageArchiveWriter.h"
#include "resource/TextureManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;
using namespace quarnel;

// Both benchmarks walk the same names, picture0 to picture999, so their times differ by the lookup
// and not by the keys.
constexpr int kNames = 1000;

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) names.push_back("picture" + std::to_string(i));
    return names;
}

// A store with one .jmg of kNames 1 x 1 pictures, every one cached once.
struct Store {
    // The process id keeps two runs at once out of each other's directory. As the first member it
    // is set before the engine and the constructor body use it.
    fs::path dir = fs::temp_directory_path() / ("quarnel-bench-texture-" + std::to_string(::getpid()));
    // Members are built before the constructor body and destroyed after the destructor body, so
    // the engine exists during both TextureManager::Init and TextureManager::Reset.
    platform::Engine engine;

    Store() {
        platform::Log::SetConsoleEnabled(false);
        std::vector<ImageArchiveWriter::Record> records;
        for (const std::string& name : Names()) {
            // One RGB565 pixel takes two bytes, so {0, 0} is the whole 1 x 1 picture. The stored
            // name carries .jpg, while the lookups below pass the bare name.
            records.push_back({name + ".jpg", static_cast<int>(platform::TextureFormat::RGB565), 1, 1, {0, 0}});
        }
        const std::vector<std::uint8_t> bytes = ImageArchiveWriter::Write(records);
        // The directory has to come first, because an ofstream creates a file but no missing
        // parent directory.
        fs::create_directories(dir / "data" / TextureManager::JMG_PACKEDNAME);
        // The stream is a temporary that closes at the end of this statement, so the archive is
        // complete on disk before Configure and Init run.
        std::ofstream(dir / "data" / TextureManager::JMG_PACKEDNAME / "bench.jmg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        platform::Application::Configure(dir / "readonly", dir / "data");
        TextureManager::Init();
        // Each name is fetched once here, outside the timed loop, so that loading a picture does
        // not count as lookup time.
        for (const std::string& name : Names()) TextureManager::GetJpg(ETextureUseType::UI, name);
    }
    ~Store() {
        TextureManager::Reset();
        fs::remove_all(dir);
    }
};

void PlainMap(benchmark::State& state) {
    std::unordered_map<std::string, platform::Texture2DPtr> map;
    for (const std::string& name : Names()) map.emplace(name, std::make_shared<platform::Texture2D>(1, 1));
    // The key strings are built before timing starts, which leaves only hashing, comparison and
    // the index step in the loop.
    const std::vector<std::string> names = Names();
    std::size_t i = 0;
    for (auto _ : state) {
        // Every name was put into the map above, so find cannot return end() here. get() hands
        // over the raw pointer without touching the shared_ptr's count.
        benchmark::DoNotOptimize(map.find(names[i])->second.get());
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The library may call this function several times while it settles the iteration count, and each
// call builds and removes its own store. That setup stays untimed because it comes before the
// state loop.
void TextureManagerGetJpg(benchmark::State& state) {
    Store store;
    const std::vector<std::string> names = Names();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextureManager::GetJpg(ETextureUseType::UI, names[i]));
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(PlainMap);
BENCHMARK(TextureManagerGetJpg);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        double plainNs = 0, managerNs = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs) {
                // Neither benchmark sets a unit, so the adjusted time is in nanoseconds per
                // lookup. A benchmark that a command-line filter leaves out keeps its 0, and the
                // summary line below is then skipped.
                if (run.benchmark_name() == "PlainMap") plainNs = run.GetAdjustedRealTime();
                if (run.benchmark_name() == "TextureManagerGetJpg") managerNs = run.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.plainNs > 0 && reporter.managerNs > 0) {
        // With 100 ns for the manager and 50 ns for the map this prints 10,000,000 and 20,000,000
        // per second and a ratio of 2.00, so lower is better.
        std::printf("TextureManager lookups: %.0f per second, plain map: %.0f per second, ratio %.2fx the map's time\n",
                    1e9 / reporter.managerNs, 1e9 / reporter.plainNs, reporter.managerNs / reporter.plainNs);
    }
    return 0;
}
