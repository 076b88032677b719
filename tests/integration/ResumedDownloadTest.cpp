// The built client downloading 50 asset archives from `quarnel-tool serve`,
// killed half-way and started again: what it recorded is not fetched again,
// and the store it ends with equals the one of an uninterrupted run.
#include "integration/ServedClient.h"
#include "resource/BundleContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <set>
#include <thread>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

constexpr int kArchives = 50;

// Starts the full download and leaves a mark in the store once it is loaded.
const char* kGame = R"(
Game = {}
local reported = false
function Game.Start() NeritResourceManager.LoadAllAssets() end
function Game.Update()
  if NeritResourceManager.loaded and not reported then
    reported = true
    NeritResourceManager.WriteText("AssetsLoaded", "loaded")
  end
end
function Game.OnApplicationFocus(focus) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() end
)";

// Pads to two digits, as in arch_07 and arch_12, so names are unique and equally long for numbers
// below 100.
std::string ArchiveName(int i) { return std::string(i < 10 ? "arch_0" : "arch_") + std::to_string(i); }

std::map<std::string, std::string> Source() {
    std::map<std::string, std::string> files = {{"lua/Logic/Game.lua", kGame},
                                                {"lua/Logic/Network.lua", kIdleNetworkScript},
                                                {"packages/Base/base_0/start.txt", "start"}};
    for (int i = 0; i < kArchives; ++i) {
        const std::string name = ArchiveName(i);
        // A different seed for each archive gives each its own content, so a mix-up between
        // archives would show in the final comparison.
        files["archives/" + name + "/" + name + ".bin"] = SemiRandomBytes(60000, static_cast<unsigned>(i + 1));
    }
    return files;
}

// Archive names the server handed out, from its request lines
// "GET /rv1/Android/Resources/<name>.bndl 200 <bytes>".
std::multiset<std::string> ServedArchives(ServeProcess& serve) {
    // A multiset keeps repeats, so an archive fetched twice counts as 2.
    std::multiset<std::string> names;
    const std::string prefix = "GET /rv1/Android/Resources/";
    // Reading consumes the log, so each call returns only the requests since the previous call.
    // This is how the tests tell one client run from the next. It ends after half a second without
    // a line.
    while (auto line = serve.process().ReadLine(std::chrono::milliseconds(500))) {
        if (line->rfind(prefix, 0) != 0) continue;
        // Only lines with status 200 count as served.
        const auto end = line->find(".bndl 200 ");
        if (end != std::string::npos) names.insert(line->substr(prefix.size(), end - prefix.size()));
    }
    return names;
}

// The archives the stored resource list names; none while it does not parse
// (the pack reader writes the list a pack carries in place).
std::optional<std::set<std::string>> RecordedArchives(const fs::path& data) {
    // Stays empty when no list is stored yet; nullopt is kept for a list that exists but fails to
    // load.
    std::set<std::string> names;
    try {
        if (auto list = BundleContainer::LoadStored(data / "ResourceList.dat")) {
            for (const auto& [name, entry] : list->bundles) {
                // The list can name other bundles too; only those built from the generated
                // archives are counted.
                if (name.rfind("arch_", 0) == 0) names.insert(name);
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return names;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checks once more after the deadline, so a condition that became true during the last sleep
    // still counts.
    return condition();
}

class ResumedDownloadTest : public ::testing::Test {
protected:
    TempFolder temp;
    fs::path tree = temp.path / "tree";
    fs::path readonly = temp.path / "readonly";
    // A pointer because the server can start only after SetUp has published the tree. Declared
    // after temp, it is destroyed before the folder it serves from.
    std::unique_ptr<ServeProcess> serve;

    void SetUp() override {
        WriteSource(temp.path / "source", Source());
        publish::TreePublisher::Publish(Options(temp.path / "source", tree, "rv1"));
        serve = std::make_unique<ServeProcess>(tree, temp.path / "certs");
        WriteClientConfig(readonly, *serve);
    }

    // The client paced at its normal frame rate, so a download takes frames.
    std::unique_ptr<ChildProcess> StartClient(const fs::path& data, const std::string& logName) {
        return std::make_unique<ChildProcess>(std::vector<std::string>{
            QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(), "--log-file",
            (temp.path / logName).string()});
    }

    // The mark file is written by the game script once loading is done, so the data folder must
    // not hold one from an earlier run, or the wait would end at once. A failed assertion returns
    // from this helper only, not from the calling test.
    void RunToLoaded(const fs::path& data, const std::string& logName) {
        auto client = StartClient(data, logName);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(data / "AssetsLoaded"); }, std::chrono::seconds(120)))
            << ReadFile(temp.path / logName);
        client->Stop(SIGTERM);
    }
};

TEST_F(ResumedDownloadTest, AKilledDownloadResumesWithoutFetchingWhatItRecordedAndEndsAsACleanRun) {
    const fs::path data = temp.path / "data";
    auto first = StartClient(data, "first.log");
    // An unreadable list counts as empty here and is simply polled again. Stopping at 15 of 50
    // archives leaves a wide margin for the kill to land before the download ends.
    ASSERT_TRUE(WaitFor([&] { return RecordedArchives(data).value_or(std::set<std::string>{}).size() >= 15; },
                        std::chrono::seconds(120)))
        << ReadFile(temp.path / "first.log");
    // SIGKILL cannot be caught, so the client gets no chance to save or tidy anything.
    first->Stop(SIGKILL);
    const auto stored = RecordedArchives(data);
    ASSERT_TRUE(stored) << "archive records are written whole, a kill never leaves half a list";
    const std::set<std::string> recorded = *stored;
    // Must be read before the second client starts, or the requests of both runs would be mixed.
    // The first run may have been served more archives than it recorded, so the check below goes
    // from recorded to served only.
    const std::multiset<std::string> servedFirst = ServedArchives(*serve);
    ASSERT_LT(recorded.size(), static_cast<std::size_t>(kArchives)) << "the kill came too late to test a resume";
    for (const std::string& name : recorded) EXPECT_EQ(servedFirst.count(name), 1u) << name;

    RunToLoaded(data, "second.log");
    const std::multiset<std::string> servedSecond = ServedArchives(*serve);
    // Holds each unrecorded archive once: with 17 recorded, 33 names remain. Comparing multisets
    // catches a missing archive, a repeated one and a needless one alike.
    std::multiset<std::string> rest;
    for (int i = 0; i < kArchives; ++i) {
        if (!recorded.count(ArchiveName(i))) rest.insert(ArchiveName(i));
    }
    EXPECT_EQ(servedSecond, rest) << "recorded archives are not requested again, each other one once";

    const fs::path clean = temp.path / "clean";
    RunToLoaded(clean, "clean.log");
    const auto resumed = ReadTree(data), uninterrupted = ReadTree(clean);
    // Equal sizes, together with every clean file being found below, mean both stores hold exactly
    // the same names.
    EXPECT_EQ(resumed.size(), uninterrupted.size());
    for (const auto& [name, bytes] : uninterrupted) {
        const auto found = resumed.find(name);
        ASSERT_NE(found, resumed.end()) << name;
        // Compares inside EXPECT_TRUE so that a mismatch prints the file's name instead of its
        // binary content.
        EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
    // Guards against two stores that are equal but incomplete: the list must exist and name all 50
    // archives.
    EXPECT_EQ(resumed.count("ResourceList.dat"), 1u);
    EXPECT_EQ(RecordedArchives(data).value_or(std::set<std::string>{}).size(), static_cast<std::size_t>(kArchives));
}

}  // namespace
}  // namespace quarnel::integration
