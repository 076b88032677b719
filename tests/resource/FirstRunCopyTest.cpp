// The first-run copy of the resources shipped in the read-only directory into
// the local store, ending with the version check against a real HTTPS server
// on loopback.
#include "ResourceTestSupport.h"

#include "devserver/StaticFileServer.h"
#include "pack/CompressManager.h"
#include "pack/ZlibFilesPack.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/web/FileAddress.h"
#include "platform/web/Reachability.h"
#include "platform/web/WebSettings.h"
#include "resource/BackgroundFileWriter.h"
#include "resource/NeritResourceManager.h"
#include "runtime/Coroutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

namespace quarnel::testing {
namespace {

using platform::LogCapture;
using Bytes = std::vector<std::uint8_t>;
using R = NeritResourceManager;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Holds the background writer on a job that waits until released, so the
// writes queued behind it stay pending for as long as a test needs.
class HeldWriter {
public:
    // The job owns its share of the future's state and does not touch this object. A HeldWriter
    // must be created before the writes it is meant to hold back, as only later jobs queue behind
    // it.
    HeldWriter() {
        BackgroundFileWriter::Current().Run([released = release_.get_future().share()] {
            released.wait();
            return std::string();
        });
    }
    // Frees the writer also when a failed assertion leaves the test early.
    ~HeldWriter() { Release(); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void Release() {
        // A promise throws when its value is set twice, and the destructor calls this again after
        // an explicit release.
        if (released_) return;
        released_ = true;
        release_.set_value();
    }

private:
    std::promise<void> release_;
    bool released_ = false;
};

// Three folders play the parts: server_root is what the HTTPS server offers, readonly what was
// shipped, and data the local store. Tests fill the first two, may prepare the third, run the copy
// and then look at the store, the log and the server's requests.
class FirstRunCopyTest : public ResourceDirTest {
protected:
    fs::path server_root, readonly, data;
    std::unique_ptr<devserver::StaticFileServer> server;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* uiLoading = nullptr;
    platform::Text* progressText = nullptr;
    LogCapture log;

    void SetUp() override {
        ResourceDirTest::SetUp();
        server_root = dir / "server";
        // Nested one level, so a "../" name points at a folder of the test.
        readonly = dir / "install/readonly";
        // The store is nested as well: "../secret.txt" would land in dir/store, where a test can
        // look for it.
        data = dir / "store/data";
        fs::create_directories(readonly);
        fs::create_directories(data);
        server = std::make_unique<devserver::StaticFileServer>(server_root,
                                                               devserver::LocalCertificates::Ensure(dir / "certs"));
        server->Start();
        // Version 2.4 maps to rv1, so resourceVersion reads "rv1" once a start has got through its
        // version check.
        Write(server_root / "mox/ResourcePath_ANDROID.dat", R"([{"ExeVer": "2.4", "DataVer": "rv1"}])");

        engine = std::make_unique<platform::Engine>();
        platform::Application::Configure(readonly, data);
        R::Configure(platform::AppConfig(nlohmann::json{{"http_path", server->baseAddress() + "mox/"},
                                                        {"download_platform", "demo"}}));
        platform::WebSettings settings;
        settings.caFile = server->certificates().caCertificate;
        settings.requestTimeoutSeconds = 5;
        platform::WebSettings::SetCurrent(settings);
        platform::Reachability::SetMode(platform::Reachability::Mode::Online);
        // These are static and outlive the engine, so they are reset here and again in TearDown;
        // otherwise one test could pass on the result of another.
        R::initialized = false;
        R::resourceVersion.clear();

        auto& scene = engine->scene();
        auto& ui = scene.CreateObject("UI");
        // This pointer and progressText refer to objects of the engine's scene and are invalid
        // once TearDown has reset the engine.
        uiLoading = &scene.CreateObject("UILoading", &ui);
        progressText = scene.CreateObject("Text_Loading", uiLoading).AddComponent<platform::Text>();
        scene.CreateObject("NeritResourceManager").AddComponent<R>();
    }

    void TearDown() override {
        // The engine goes first, while the server and the web settings its scene relies on are
        // still in place.
        engine.reset();
        server->Stop();
        platform::WebSettings::SetCurrent({});
        platform::Reachability::SetMode(platform::Reachability::Mode::Auto);
        R::initialized = false;
        R::resourceVersion.clear();
        ResourceDirTest::TearDown();
    }

    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        WriteText(file, bytes);
    }
    void Ship(const std::string& name, const std::string& bytes) const { Write(readonly / name, bytes); }
    // Only the packed file is shipped: "img/x.png" puts img/x.png.lz4 into the folder, while the
    // list names the file without the ending.
    void ShipCompressed(const std::string& name, const std::string& raw) const {
        fs::create_directories((readonly / name).parent_path());
        ASSERT_TRUE(pack::CompressManager::Compress(BytesOf(raw), readonly / (name + ".lz4")));
    }
    // An entry's name decides the name in the store: "ui" comes out of the pack as ui.bndl.
    void ShipPack(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) const {
        std::vector<pack::ZSourceData> sources;
        for (const auto& [name, bytes] : entries) sources.push_back({name, BytesOf(bytes), {}});
        fs::create_directories(file.parent_path());
        pack::ZlibFilesPack::GeneratePack(file, sources);
    }

    // Starts the copy as the boot would and runs frames until it has ended.
    void RunCopy() {
        // Clearing the log limits FailedReads to this run. The loop gives up after 3000 frames,
        // and the sleep gives the writer thread and the server real time, since Step only advances
        // game time. A failed assertion here leaves just this helper; the calling test goes on.
        log.Clear();
        auto task = Coroutines::Start(R::StartCopyLocalRes());
        for (int i = 0; i < 3000 && !task->ended; ++i) {
            engine->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task->ended);
    }

    // The addresses of the logged read failures, sorted.
    std::vector<std::string> FailedReads() const {
        std::vector<std::string> addresses;
        for (const auto& line : log.Lines()) {
            // The prefix is 17 characters long, so the rest of the line is the bare address.
            if (line.text.rfind("isNetworkError : ", 0) == 0) addresses.push_back(line.text.substr(17));
        }
        std::sort(addresses.begin(), addresses.end());
        return addresses;
    }
    std::string Shipped(const std::string& name) const { return platform::FileAddress::FromPath(readonly / name); }

    std::size_t VersionRequests() const {
        auto requests = server->requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.path == "/mox/ResourcePath_ANDROID.dat";
        }));
    }
};

TEST_F(FirstRunCopyTest, TheFirstStartCopiesEveryShippedGroupThenChecksTheVersion) {
    // base1 has a pack, base2 has none and must fail as a read, and "../evil" points out of the
    // BasePackage folder.
    Ship("BasePackageList.dat", R"({"version": "1", "bundles": {"base1": {"name": "base1"}, "base2": {},
                                    "../evil": {}}})");
    ShipPack(readonly / "BasePackage/base1.zfp", {{"ui", "UI-ARCHIVE"}, {"icons", "ICONS"}});
    // Shipped exactly where "../evil" would lead, so following that name would show up as
    // evil.bndl in the store instead of as a mere read failure.
    ShipPack(readonly / "evil.zfp", {{"evil", "EVIL"}});
    // One good name, one that climbs out of the folder, one absolute path and an empty last line.
    // Only the first may cause a read.
    Ship("LuaScripts.dat", "Lua/Logic/Game.lua|0123\n../secret.txt|0123\n" + (dir / "store/abs.txt").string() +
                               "|0123\n\n");
    Ship("Lua/Logic/Game.lua", "sealed script");
    Ship("../secret.txt", "not for the store");
    // Mixes both kinds of line ending in one list. missing.txt is listed but not shipped, so it
    // has to turn up among the failed reads.
    Ship("Data.dat", "a/b/c.txt|0123|5\r\nmissing.txt|0123|1\n");
    Ship("a/b/c.txt", "hello");
    // There is no line break at the end, so this also shows that an unterminated last line still
    // counts.
    Ship("CompreseData.dat", "img/x.png|0123|9|20");
    ShipCompressed("img/x.png", "raw image");
    Ship("Jma.dat", "Jma/bad.jmxa|0123|1|1\n");
    // A stream the decompressor rejects. It must cost only this one file and leave the other
    // groups and the completion marker unaffected.
    Ship("Jma/bad.jmxa.lz4", std::string("\x05\x05\x05", 3) + "xxxxx");
    Ship("ETCJmg.dat", "etc/a.jmg|0123|3|3\n");
    ShipCompressed("etc/a.jmg", std::string(3000, 'j'));
    Ship("ResourceList.dat", R"({"version": "rv0", "bundles": {}})");

    RunCopy();

    EXPECT_TRUE(R::initialized);
    EXPECT_EQ(R::resourceVersion, "rv1");
    EXPECT_EQ(VersionRequests(), 1u);
    EXPECT_EQ(ReadText(data / "ui.bndl"), "UI-ARCHIVE");
    EXPECT_EQ(ReadText(data / "icons.bndl"), "ICONS");
    EXPECT_EQ(ReadText(data / "Lua/Logic/Game.lua"), "sealed script");
    EXPECT_EQ(ReadText(data / "a/b/c.txt"), "hello");
    EXPECT_EQ(ReadText(data / "img/x.png"), "raw image");
    EXPECT_EQ(ReadText(data / "etc/a.jmg"), std::string(3000, 'j'));
    // Lists are stored byte for byte, including the mixed line endings of Data.dat.
    for (const char* list : {"ETCJmg.dat", "CompreseData.dat", "Data.dat", "Jma.dat", "BasePackageList.dat",
                             "ResourceList.dat"}) {
        EXPECT_EQ(ReadText(data / list), ReadText(readonly / list)) << list;
    }
    EXPECT_FALSE(fs::exists(data / "LuaScripts.dat")) << "the script list is the script update's";
    EXPECT_EQ(R::ReadText("1_CopyResFinished"), "1");
    EXPECT_EQ(R::ReadText("DonwloadResource"), "1");

    // Read failures skip their item; lists that are not shipped are tried as a
    // list and again as a file. No read for the empty last line or the names
    // that would leave the store.
    std::vector<std::string> expected = {Shipped("BasePackage/base2.zfp"), Shipped("ETCPmg.dat"),
                                         Shipped("ETCPmg.dat"), Shipped("Ensign.dat"), Shipped("Ensign.dat"),
                                         Shipped("Sty.dat"), Shipped("Sty.dat"), Shipped("missing.txt")};
    // Both sides are sorted, so the order in which reads fail does not matter. Duplicates stay in,
    // which makes the comparison check the number of attempts too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FailedReads(), expected);
    EXPECT_FALSE(fs::exists(dir / "store/secret.txt"));
    EXPECT_FALSE(fs::exists(dir / "store/abs.txt"));
    EXPECT_FALSE(fs::exists(data / "evil.bndl"));

    // The broken stream ends only its own decompression.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Chunks with multiple passes are not supported."));
    // The folder is created even though its only file could not be unpacked.
    EXPECT_TRUE(fs::is_directory(data / "Jma"));

    EXPECT_FALSE(uiLoading->activeSelf()) << "the loading screen is hidden after the copy";
    // The last name shown is that of the resource list, so no other item is announced after it.
    EXPECT_EQ(progressText->text(), "ResourceList.dat");
    // A .part file still present here would mean that a write was begun and never completed.
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

TEST_F(FirstRunCopyTest, ASecondStartGoesStraightToTheVersionCheck) {
    Ship("Data.dat", "a.txt|0123|1\n");
    Ship("a.txt", "A");
    RunCopy();
    ASSERT_EQ(ReadText(data / "a.txt"), "A");

    // With the copied file gone, a second copy would give itself away by bringing it back.
    fs::remove(data / "a.txt");
    // The first run hid the loading screen. If it is still active at the end, the second start
    // never reached the step that hides it.
    uiLoading->SetActive(true);
    // Still true from the first run; without the reset the check below would prove nothing about
    // the second.
    R::initialized = false;
    RunCopy();
    EXPECT_FALSE(fs::exists(data / "a.txt")) << "the copy runs once per store";
    EXPECT_EQ(FailedReads(), std::vector<std::string>{}) << "nothing shipped is read";
    EXPECT_TRUE(R::initialized);
    // The server's record spans both runs: one request from each start.
    EXPECT_EQ(VersionRequests(), 2u);
    EXPECT_TRUE(uiLoading->activeSelf());
}

// The marker counts by its content, not by its existence. An empty one is treated like none, and
// the copy runs and writes "1" into it.
TEST_F(FirstRunCopyTest, AnEmptyMarkerDoesNotCountAsACompletedCopy) {
    Ship("Data.dat", "a.txt|0123|1\n");
    Ship("a.txt", "A");
    Write(data / "1_CopyResFinished", "");
    RunCopy();
    EXPECT_EQ(ReadText(data / "a.txt"), "A");
    EXPECT_EQ(R::ReadText("1_CopyResFinished"), "1");
}

// What counts as already present depends on the group: the .zfp file for a pack, the file itself
// for plain files and lists, and the .lz4 file for compressed ones.
TEST_F(FirstRunCopyTest, FilesInTheStoreAreKeptInTheFormTheUpdaterDownloadsThem) {
    Ship("BasePackageList.dat", R"({"bundles": {"base1": {}}})");
    ShipPack(readonly / "BasePackage/base1.zfp", {{"ui", "UI-ARCHIVE"}});
    Ship("Data.dat", "a/b/c.txt|0123|5\n");
    Ship("a/b/c.txt", "shipped");
    Ship("CompreseData.dat", "img/x.png|0|0|0\nimg/y.png|0|0|0\n");
    ShipCompressed("img/x.png", "shipped x");
    ShipCompressed("img/y.png", "shipped y");
    Ship("ResourceList.dat", "shipped list");

    // The pack file alone stops the shipped one from being unpacked, which is why no ui.bndl
    // appears below.
    Write(data / "base1.zfp", "downloaded pack, not yet unpacked");
    Write(data / "a/b/c.txt", "stored");
    // Without img/x.png.lz4 next to it this file does not count as present and is replaced; y.png
    // has its .lz4 and is kept.
    Write(data / "img/x.png", "stale, no download beside it");
    Write(data / "img/y.png", "stored y");
    Write(data / "img/y.png.lz4", "downloaded y");
    Write(data / "ResourceList.dat", "stored list");

    RunCopy();

    EXPECT_FALSE(fs::exists(data / "ui.bndl"));
    EXPECT_EQ(ReadText(data / "base1.zfp"), "downloaded pack, not yet unpacked");
    EXPECT_EQ(ReadText(data / "a/b/c.txt"), "stored");
    EXPECT_EQ(ReadText(data / "img/x.png"), "shipped x");
    EXPECT_EQ(ReadText(data / "img/y.png"), "stored y");
    EXPECT_EQ(ReadText(data / "img/y.png.lz4"), "downloaded y");
    EXPECT_EQ(ReadText(data / "ResourceList.dat"), "stored list");
    // Skipped items do not stand in the way of completion.
    EXPECT_EQ(R::ReadText("1_CopyResFinished"), "1");
}

TEST_F(FirstRunCopyTest, FailedWritesAreLoggedAndTheCopyGoesOn) {
    Ship("Data.dat", "blocked/x.txt|0|1\nok.txt|0|1\n");
    Ship("blocked/x.txt", "x");
    Ship("ok.txt", "ok");
    // A plain file in the folder's place makes creating the folder fail whatever rights the test
    // runs with.
    Write(data / "blocked", "a file where the folder should be");

    RunCopy();

    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "Copy file failed : cannot create " + (data / "blocked/x.txt").string()));
    EXPECT_EQ(ReadText(data / "ok.txt"), "ok");
    // The marker is written despite the failed write. As a start with a full marker skips the
    // copy, blocked/x.txt is not tried again by later starts.
    EXPECT_EQ(R::ReadText("1_CopyResFinished"), "1");
    EXPECT_TRUE(R::initialized);

    // DoCopyFile hands the write over and returns before it is done.
    log.Clear();
    auto write = R::DoCopyFile(data / "blocked/y.txt", BytesOf("y"));
    EXPECT_FALSE(write->isDone());
    // The same bounded wait as in RunCopy, here for a single write. A failed write also becomes
    // done; the log is where its failure shows.
    for (int i = 0; i < 3000 && !write->isDone(); ++i) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(write->isDone());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                             "Copy file failed : cannot create " + (data / "blocked/y.txt").string()));
}

// Guards the order of marker and files. A marker on disk ahead of the files would make the next
// start skip the copy and leave the store incomplete if the program ended in between.
TEST_F(FirstRunCopyTest, TheMarkerWaitsForTheBackgroundWritesWhileFramesGoOn) {
    Ship("Data.dat", "a.txt|0|1\n");
    Ship("a.txt", "A");
    // Created before the copy starts, so every write of the copy queues behind the held job.
    HeldWriter held;
    // RunCopy is of no use here: it waits for the copy to end, which cannot happen while the
    // writer is held.
    auto task = Coroutines::Start(R::StartCopyLocalRes());
    // Frames run on while the disk is held: the main thread never waits on it.
    for (int i = 0; i < 100; ++i) engine->Step(0.016f);
    EXPECT_FALSE(task->ended);
    EXPECT_FALSE(fs::exists(data / "1_CopyResFinished"));
    EXPECT_FALSE(fs::exists(data / "a.txt"));

    // From here on the queued writes can run, and the wait is the usual bounded one.
    held.Release();
    for (int i = 0; i < 3000 && !task->ended; ++i) {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task->ended);
    EXPECT_EQ(ReadText(data / "a.txt"), "A");
    EXPECT_EQ(ReadText(data / "Data.dat"), "a.txt|0|1\n");
    EXPECT_EQ(R::ReadText("1_CopyResFinished"), "1");
    EXPECT_TRUE(R::initialized);
}

}  // namespace
}  // namespace quarnel::testing
