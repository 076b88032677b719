// The framework's archive loader over archives in the store and on a real
// HTTPS server on loopback: manifest paths, one open per archive, reference
// counts kept by requests and dependants, and the release of both.
#include "framework/ResourceManager.h"
#include "platform/HttpsFixture.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/web/FileAddress.h"
#include "publish/AssetArchiveWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::LogLevel;
using Assets = std::vector<std::string>;

// Creates the parent folders first, so callers can name nested paths such as "ui/main.bndl" in a
// tree that does not exist yet. An existing file is truncated, not appended to.
void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& file, const std::string& text) { WriteFile(file, {text.begin(), text.end()}); }

// Archives below data/fw/: "ui/main.bndl" (prefabs "hero", "shop"; needs
// "ui/common.bndl"), "ui/common.bndl" (prefab "frame") and "fx/solo.bndl"
// (prefab "solo"), with a manifest naming them and "ui/missing.bndl".
class ResourceManagerTest : public ::testing::Test {
protected:
    // `dir` is the root of everything one test writes. `fw` is the folder below it that the loader
    // reads its manifest and archives from.
    fs::path dir;
    fs::path fw;
    std::unique_ptr<platform::Engine> engine;
    // A plain pointer to a component in the engine's scene, so it must not be used once TearDown
    // has reset the engine.
    ResourceManager* loader = nullptr;
    platform::LogCapture log;
    // One entry per callback in order of arrival: the tag given to Record and the names of the
    // assets delivered.
    std::vector<std::pair<std::string, Assets>> calls;

    // The order matters: the folders are configured before the engine and the loader are created,
    // and the archives and manifest are on disk before Initialize asks for them. A failed
    // assertion here makes GoogleTest skip the test body, so tests can rely on a loaded manifest.
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("quarnel-fw-loader-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "readonly");
        fw = dir / "data" / "fw";
        platform::Application::Configure(dir / "readonly", dir / "data");
        engine = std::make_unique<platform::Engine>();
        loader = engine->scene().CreateObject("GameManager").AddComponent<ResourceManager>();
        loader->m_BaseDownloadingURL = platform::FileAddress::FromPath(fw) + "/";
        WriteArchive("ui/main.bndl", {"hero", "shop"});
        WriteArchive("ui/common.bndl", {"frame"});
        WriteArchive("fx/solo.bndl", {"solo"});
        // "ui/missing.bndl" is listed although no such file is written, which gives the tests an
        // archive that resolves but does not open. Empty objects show that an entry needs neither
        // key.
        WriteText(fw / "manifest.json", R"({"archives": {
            "ui/main.bndl": {"hash": "", "dependencies": ["ui/common.bndl"]},
            "ui/common.bndl": {}, "fx/solo.bndl": {}, "ui/missing.bndl": {}}})");
        bool ready = false;
        // Initialize reports through its callback while frames run, so the engine has to be
        // stepped before the flag can be relied on.
        loader->Initialize("manifest.json", [&] { ready = true; });
        ASSERT_TRUE(RunUntil([&] { return ready; }));
        // Drops what was logged during loading, so that a test counting messages sees only those
        // it caused itself.
        log.Clear();
    }

    // The engine goes first, so the loader is gone before the folder it reads from is removed.
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    // Builds an archive in memory from one small prefab file per name; "hero" becomes the entry
    // "prefabs/hero.prefab.json" holding {"name": "hero"}. The sources go to a folder outside
    // `fw`, so the loader can meet them only inside an archive. Returning the bytes lets a test
    // hash them as well as write them.
    std::vector<std::uint8_t> ArchiveBytes(const Assets& prefabs) {
        std::vector<publish::SourceFile> files;
        for (const std::string& name : prefabs) {
            const fs::path source = dir / "source" / (name + ".prefab.json");
            WriteText(source, R"({"name": ")" + name + R"("})");
            files.push_back({"prefabs/" + name + ".prefab.json", source});
        }
        return publish::AssetArchiveWriter::Write(files);
    }

    void WriteArchive(const std::string& path, const Assets& prefabs) { WriteFile(fw / path, ArchiveBytes(prefabs)); }

    // The tag is copied into the callback, which runs frames after the call that made it. Only
    // names are kept, so `calls` can be compared without touching the assets again.
    ResourceManager::AssetsCallback Record(std::string tag) {
        return [this, tag](const std::vector<platform::Object*>& assets) {
            Assets names;
            for (platform::Object* asset : assets) names.push_back(asset ? asset->name() : "<none>");
            calls.emplace_back(tag, names);
        };
    }

    // Checks `done` before each frame, so a condition that already holds costs no step. The 1 ms
    // sleep gives work outside the frame loop real time to finish; 3000 rounds mean at least three
    // seconds before it gives up. The last check covers a condition met by the final step.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // True as well when nothing was ever requested, so it says that no request is waiting, not
    // that one succeeded.
    bool Idle() const { return loader->m_LoadRequests.empty(); }

    // Returns -1 for an archive that is not open, which keeps it apart from one that is open with
    // a count of 0, as a dependency can be.
    int Count(const std::string& path) const {
        auto found = loader->m_LoadedArchives.find(path);
        return found == loader->m_LoadedArchives.end() ? -1 : found->second.m_ReferencedCount;
    }
};

TEST_F(ResourceManagerTest, ArchiveNamesResolveThroughTheManifest) {
    // "Main" is lowered, given the extension and matched to "ui/main.bndl" by its file name.
    // "UI/Other" already has a folder, so it is only lowered and completed, although the manifest
    // has no such entry. "readonly" comes back unchanged, and a bare name without a match gives an
    // empty path.
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"Main", "ui/main.bndl"},
        {"solo.bndl", "fx/solo.bndl"},
        {"UI/Other", "ui/other.bndl"},
        {"readonly", "readonly"},
        {"nowhere", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loader->GetRealAssetPath(c.name), c.path) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetRealAssetPath Error:>>nowhere.bndl"));
    // Exactly one message, so the other four lookups were silent, including the one for a path
    // outside the manifest.
    EXPECT_EQ(log.Count("GetRealAssetPath Error:>>"), 1u);
}

TEST_F(ResourceManagerTest, TemplatesArriveInOneArrayAfterTheArchiveAndItsDependencyOpen) {
    // "nothing" is not in the archive and stands between two prefabs that are, to show that a
    // missing asset leaves a gap and does not shift the others.
    loader->LoadTemplate("main", Assets{"shop", "nothing", "hero"}, Record("host"));
    loader->LoadTemplateForScript("main", Assets{"hero"}, Record("script"));
    EXPECT_TRUE(calls.empty()) << "never from inside the call";
    EXPECT_EQ(loader->m_LoadRequests.at("ui/main.bndl").size(), 2u) << "one task serves both";
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<std::string, Assets>{"host", {"shop", "<none>", "hero"}}));
    EXPECT_EQ(calls[1], (std::pair<std::string, Assets>{"script", {"hero"}}));
    EXPECT_EQ(Count("ui/main.bndl"), 2) << "one reference per request served";
    // The dependency has an entry but no request of its own, so its count starts at 0 while the
    // archive that needs it has 2.
    EXPECT_EQ(Count("ui/common.bndl"), 0) << "opened for its dependant";
    EXPECT_EQ(loader->m_Dependencies.at("ui/main.bndl"), Assets{"ui/common.bndl"});
}

TEST_F(ResourceManagerTest, ADependencyAlreadyOpenIsCountedNotReopened) {
    loader->LoadTemplate("common", "frame", Record("frame"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(Count("ui/common.bndl"), 1);
    // Kept only to compare addresses: an equal pointer later on shows that the same open archive
    // is still in use.
    const auto* opened = loader->m_LoadedArchives.at("ui/common.bndl").m_Archive.get();

    loader->LoadTemplate("main", "hero", Record("hero"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // One reference comes from the request for "frame", the second from opening the archive that
    // depends on it.
    EXPECT_EQ(Count("ui/common.bndl"), 2);
    EXPECT_EQ(loader->m_LoadedArchives.at("ui/common.bndl").m_Archive.get(), opened);
    EXPECT_EQ(Count("ui/main.bndl"), 1);
}

TEST_F(ResourceManagerTest, AnArchiveWhoseDependencyWasClosedReopensOnlyTheDependency) {
    loader->LoadTemplate("main", "hero", Record("first"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // The dependency was opened with a count of 0, so a single unload closes it even though
    // "ui/main.bndl" is still open and needs it.
    loader->UnloadArchive("common", false);
    ASSERT_EQ(Count("ui/common.bndl"), -1);
    const auto* opened = loader->m_LoadedArchives.at("ui/main.bndl").m_Archive.get();

    // The open archive cannot serve this alone, since its dependency is gone. The loader brings
    // back "ui/common.bndl" at 0 and raises the kept entry of "ui/main.bndl" from 1 to 2.
    loader->LoadTemplate("main", "shop", Record("second"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, Assets{"shop"});
    EXPECT_EQ(Count("ui/common.bndl"), 0) << "reopened for its dependant";
    EXPECT_EQ(loader->m_LoadedArchives.at("ui/main.bndl").m_Archive.get(), opened) << "kept, not opened again";
    EXPECT_EQ(Count("ui/main.bndl"), 2) << "its count survives";
}

TEST_F(ResourceManagerTest, UnloadingReleasesTheArchiveAndItsDependenciesAsTheirCountsRunOut) {
    loader->LoadTemplate("common", "frame", Record("frame"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    loader->LoadTemplate("main", "hero", Record("hero"));
    loader->LoadTemplate("main", "shop", Record("shop"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(Count("ui/main.bndl"), 2);
    // Two requests were served from "ui/main.bndl", but it was opened once, so it adds one
    // reference to the dependency's own and not two.
    ASSERT_EQ(Count("ui/common.bndl"), 2);

    // Takes one reference from the archive and one from each recorded dependency: both go from 2
    // to 1, and nothing is closed yet.
    loader->UnloadArchive("main", false);
    EXPECT_EQ(Count("ui/main.bndl"), 1);
    EXPECT_EQ(Count("ui/common.bndl"), 1);
    EXPECT_FALSE(loader->m_Dependencies.contains("ui/main.bndl")) << "forgotten after each unload";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ui/main.bndl"));
    EXPECT_EQ(log.Count("has been unloaded successfully"), 0u);

    // The archive falls from 1 to 0 and closes. With its dependency list gone, "ui/common.bndl"
    // stays at 1 and needs an unload of its own.
    loader->UnloadArchive("main", false);
    EXPECT_EQ(Count("ui/main.bndl"), -1) << "closed";
    EXPECT_EQ(Count("ui/common.bndl"), 1) << "its dependency was forgotten by the first unload";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ui/main.bndl has been unloaded successfully"));

    loader->UnloadArchive("common", true);
    EXPECT_TRUE(loader->m_LoadedArchives.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ui/common.bndl has been unloaded successfully"));
}

TEST_F(ResourceManagerTest, AnArchiveWithRequestsWaitingIsNotClosed) {
    loader->LoadTemplate("solo", "solo", Record("first"));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    loader->LoadTemplate("solo", "solo", Record("second"));
    // No frame runs between the request and this call, so the request is still queued. The count
    // drops from 1 to 0, which would otherwise close the archive; serving the request then brings
    // it back to 1.
    loader->UnloadArchive("solo", false);
    EXPECT_EQ(Count("fx/solo.bndl"), 0) << "the waiting request keeps it open";
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, Assets{"solo"});
    EXPECT_EQ(Count("fx/solo.bndl"), 1);
}

TEST_F(ResourceManagerTest, AnArchiveThatDoesNotOpenDropsItsRequestsWithoutCalls) {
    // Two ways to fail: "missing" resolves through the manifest but has no file, while "nowhere"
    // does not resolve at all.
    loader->LoadTemplate("missing", "x", Record("x"));
    loader->LoadTemplate("nowhere", "y", Record("y"));
    ASSERT_TRUE(RunUntil([&] { return Idle() && log.Contains(LogLevel::Error, "OnLoadAsset--->>>"); }));
    // A few more frames give a late callback the chance to show up before the test claims there
    // was none.
    for (int i = 0; i < 5; ++i) engine->Step(0.016f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>ui/missing.bndl"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetRealAssetPath Error:>>nowhere.bndl"));
    EXPECT_TRUE(loader->m_LoadedArchives.empty());
}

TEST_F(ResourceManagerTest, ABadManifestIsLoggedAndLeavesNoArchives) {
    WriteText(fw / "broken.json", R"({"archives": {"ui/main.bndl": {"dependencies": "ui/common.bndl"}}})");
    // A second loader keeps this manifest apart from the one the fixture has already loaded.
    ResourceManager* fresh = engine->scene().CreateObject("Other").AddComponent<ResourceManager>();
    fresh->m_BaseDownloadingURL = loader->m_BaseDownloadingURL;
    bool ready = false;
    fresh->Initialize("broken.json", [&] { ready = true; });
    // The callback still comes when the manifest is rejected, so a caller waiting for it is not
    // left hanging.
    ASSERT_TRUE(RunUntil([&] { return ready; }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"dependencies\" must be an array"));
    EXPECT_TRUE(fresh->m_AllManifest.empty());
    // The fixture's loader would resolve this name to "ui/main.bndl"; here the manifest was
    // dropped whole, with no entry kept from it.
    EXPECT_EQ(fresh->GetRealAssetPath("main"), "");
}

// Served over HTTPS, an archive is used only when its bytes match the
// manifest's hash.
TEST_F(ResourceManagerTest, ADownloadedArchiveMustMatchItsManifestHash) {
    const fs::path served = dir / "served";
    const std::vector<std::uint8_t> good = ArchiveBytes({"solo"});
    WriteFile(served / "fx/solo.bndl", good);
    WriteFile(served / "fx/forged.bndl", ArchiveBytes({"forged"}));
    // Both entries carry the hash of the "solo" archive. The "forged" archive is well formed, so
    // only the mismatch of its bytes can keep it out.
    WriteText(served / "manifest.json", R"({"archives": {"fx/solo.bndl": {"hash": ")" + platform::Md5Hex(good) +
                                            R"("}, "fx/forged.bndl": {"hash": ")" + platform::Md5Hex(good) + R"("}}})");
    platform::testing::LocalHttpsServer https(served, dir / "certs");
    ResourceManager* remote = engine->scene().CreateObject("Remote").AddComponent<ResourceManager>();
    remote->m_BaseDownloadingURL = https.server().baseAddress();
    bool ready = false;
    remote->Initialize("manifest.json", [&] { ready = true; });
    ASSERT_TRUE(RunUntil([&] { return ready; }));
    ASSERT_EQ(remote->m_AllManifest.size(), 2u);

    remote->LoadTemplate("solo", "solo", Record("solo"));
    remote->LoadTemplate("forged", "forged", Record("forged"));
    // Idle looks at the fixture's own loader, so the queue of `remote` is checked directly.
    // Waiting for both requests also ends their downloads before the server leaves scope.
    ASSERT_TRUE(RunUntil([&] { return remote->m_LoadRequests.empty(); }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::string, Assets>{"solo", {"solo"}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>fx/forged.bndl"));
    EXPECT_TRUE(remote->m_LoadedArchives.contains("fx/solo.bndl"));
    EXPECT_FALSE(remote->m_LoadedArchives.contains("fx/forged.bndl"));
}

}  // namespace
}  // namespace quarnel
