// Package and archive downloads against a real HTTPS server on loopback, over
// trees made by the publisher.
#include "devserver/StaticFileServer.h"
#include "pack/ZPackHeader.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebSettings.h"
#include "publish/PublishFixture.h"
#include "resource/BundleContainer.h"
#include "resource/FullDisk.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSGlobal.h"
#include "resource/RMSWebLoad.h"
#include "resource/SilentServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace quarnel {
namespace {

using namespace publish::testing;
using R = NeritResourceManager;
using platform::LogCapture;

// One pack, Base, holding role_1 and role_2, and three separate archives: sound, ui_main and
// ui_other. Both icon.png files reduce to the key "icon", which sets up the duplicate that the
// asset table has to settle. Many counts in the tests below follow from this table, so a new entry
// changes them.
const std::map<std::string, std::string> kSource = {
    {"lua/Logic/Game.lua", "Game = {}\n"},
    {"packages/Base/role_1/body.prefab.json", "{\"name\": \"body\"}"},
    {"packages/Base/role_2/a/face.txt", SemiRandomBytes(3000, 5)},
    {"archives/sound/click.wav", "RIFF....WAVE"},
    {"archives/ui_main/icon.png", SemiRandomBytes(70000, 3)},
    {"archives/ui_other/sub/icon.png", SemiRandomBytes(2000, 4)},
};

// Each test gets its own published tree, a server over that tree and a client whose store is the
// data folder. Tests change the tree or the store on disk, call StartClient to act as a restarted
// client, run frames until the work ends, and then compare the store, the requests and the log.
// The store survives StartClient; the state in memory does not.
class PackageDownloadTest : public ::testing::Test {
protected:
    TempFolder temp;
    fs::path source = temp.path / "source";
    fs::path tree = temp.path / "tree";
    fs::path data = temp.path / "data";
    std::unique_ptr<devserver::StaticFileServer> server;
    std::unique_ptr<platform::Engine> engine;
    LogCapture log;

    // The order matters: the tree has to be published before it is served, and StartClient reads
    // the certificate of the server and clears its request list, so the server must exist by then.
    void SetUp() override {
        fs::create_directories(data);
        fs::create_directories(temp.path / "readonly");
        WriteSource(source, kSource);
        publish::TreePublisher::Publish(Options(source, tree, "rv1"));
        server = std::make_unique<devserver::StaticFileServer>(tree, devserver::LocalCertificates::Ensure(temp.path / "certs"));
        server->Start();
        StartClient(server->baseAddress());
    }

    // The pump is reset while the engine still exists, in the same order as in StartClient. The
    // web settings are shared by the process, so they go back to defaults, or a later test would
    // inherit this certificate file and timeout.
    void TearDown() override {
        RMSWebLoad::Reset();
        engine.reset();
        server->Stop();
        platform::WebSettings::SetCurrent({});
    }

    // A fresh engine and process-wide state, as a new start of the client has them.
    void StartClient(const std::string& httpPath, double requestTimeout = 10) {
        RMSWebLoad::Reset();
        // The old engine is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one was still alive.
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        platform::Application::Configure(temp.path / "readonly", data);
        R::Configure(platform::AppConfig(nlohmann::json{{"http_path", httpPath}, {"download_platform", "demo"}}));
        platform::WebSettings settings;
        // The server's certificate comes from a local authority made for the test, so the client
        // has to be told to accept that authority.
        settings.caFile = server->certificates().caCertificate;
        settings.requestTimeoutSeconds = requestTimeout;
        platform::WebSettings::SetCurrent(settings);
        R::instance();
        R::setState(R::EState::Normal);
        // Set directly, so these tests start after the version check and their addresses all begin
        // with /rv1.
        R::resourceVersion = "rv1";
        R::loading = false;
        R::loaded = false;
        R::checkPackageDone = false;
        R::currentDownloadSize = 0;
        RMSWebLoad::ClearError();
        // Cleared last, so that the requests and log lines a test counts belong to the work after
        // this start and not to an earlier run in the same test.
        server->ClearRequests();
        log.Clear();
    }

    // The engine is told that 16 ms have passed, while the real wait is about 1 ms. That pause
    // gives the network and the server time to make progress between frames.
    void Step() {
        engine->Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The condition is tested before each frame, so nothing runs if it already holds. With at
    // least 1 ms a frame, the default limit waits 5 seconds or more before giving up with false.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }

    // True means that the download has ended, not that it succeeded: leaving the Normal state ends
    // the wait too. Callers must check the state or the loaded flag afterwards. The state has to
    // be Normal on entry, or the wait ends at once.
    bool RunLoadAllAssets() {
        R::LoadAllAssets();
        return RunUntil([] { return R::loaded || R::state() != R::EState::Normal; });
    }

    // Matches any part of the path, so ".bndl" finds every archive request. The recorded path
    // carries no query, which lets tests compare it with a plain address.
    std::vector<std::string> Requested(std::string_view fragment) const {
        std::vector<std::string> paths;
        for (const auto& request : server->requests()) {
            if (request.path.find(fragment) != std::string::npos) paths.push_back(request.path);
        }
        return paths;
    }

    // Reads the published list from disk and not over HTTP, so looking up an expected value adds
    // nothing to the requests that a test counts.
    BundleContainer ServerList(const std::string& path) const { return BundleContainer::Load(tree / "rv1" / path); }
    std::optional<BundleContainer> StoredList(const std::string& name) const {
        return BundleContainer::LoadStored(data / name);
    }

    // Names of the files in the store, without the log or the lists.
    std::vector<std::string> StoreFiles(std::string_view extension) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            if (entry.path().extension() == extension) names.push_back(fs::relative(entry.path(), data).generic_string());
        }
        // Directory iteration has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::vector<std::string> Names(const BundleContainer& list) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : list.bundles) names.push_back(name);
    return names;
}

TEST_F(PackageDownloadTest, FullDownloadInstallsPacksAndArchivesAndBuildsTheAssetTable) {
    // These are sampled inside the wait, on each pass, because the pump clears its totals when it
    // finishes and nothing would be left to read afterwards. The flag is joined with its old
    // value, so a single bad frame keeps it false.
    std::int32_t maxDecompressCount = 0;
    bool sizeNeverPassedTheStartedFiles = true;
    R::LoadAllAssets();
    R::LoadAllAssets();  // the second waits for the first
    ASSERT_TRUE(RunUntil([&] {
        maxDecompressCount = std::max(maxDecompressCount, RMSWebLoad::totalDecompressCount());
        sizeNeverPassedTheStartedFiles =
            sizeNeverPassedTheStartedFiles && RMSWebLoad::downloadedSize() <= RMSWebLoad::preloadedSize();
        return R::loaded || R::state() != R::EState::Normal;
    }));
    ASSERT_EQ(R::state(), R::EState::Normal);
    EXPECT_TRUE(R::loaded);
    EXPECT_EQ(log.Count("DoLoadAllAssets"), 1u);
    EXPECT_TRUE(log.Contains("Download Base Package"));
    EXPECT_EQ(maxDecompressCount, 3) << "the three archives outside the pack, counted before the pump resets";
    EXPECT_TRUE(sizeNeverPassedTheStartedFiles);
    EXPECT_EQ(RMSWebLoad::totalDownloadSize(), 0) << "the last poll resets the pump";
    EXPECT_FALSE(R::downloadDone());

    // Packs from the base folder, archives from the resource folder, once each.
    EXPECT_EQ(Requested(".zfp"), (std::vector<std::string>{"/rv1/Android/BasePackage/Base.zfp"}));
    EXPECT_EQ(Requested(".bndl").size(), 3u);

    const BundleContainer served = ServerList("Android/Resources/ResourceList.dat");
    const auto storedResources = StoredList("ResourceList.dat");
    ASSERT_TRUE(storedResources);
    // Equal text means that the stored list covers the two archives that came inside the pack as
    // well as the three fetched one by one.
    EXPECT_EQ(storedResources->ToText(), served.ToText()) << "the stored list names every archive and the server's version";
    const auto storedPackages = StoredList("BasePackageList.dat");
    ASSERT_TRUE(storedPackages);
    EXPECT_EQ(Names(*storedPackages), (std::vector<std::string>{"Base"}));
    EXPECT_EQ(storedPackages->version, "") << "the package download keeps the stored version";

    EXPECT_EQ(StoreFiles(".bndl"), (std::vector<std::string>{"role_1.bndl", "role_2.bndl", "sound.bndl", "ui_main.bndl",
                                                             "ui_other.bndl"}));
    EXPECT_TRUE(StoreFiles(".zfp").empty()) << "download files go once unpacked";
    EXPECT_TRUE(StoreFiles(".part").empty());
    // The stored file opens as a zip with the original picture inside, so what lies in the store
    // is the unpacked archive and not the compressed stream that was downloaded.
    const auto archive = ReadZip(ReadBytes(data / "ui_main.bndl"));
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(archive[0].second, kSource.at("archives/ui_main/icon.png"));

    auto& assets = R::instance().assets;
    // Five asset files give four keys: body.prefab, face, click and icon. The error line below
    // joins the path and the key without a space, hence "sub/icon.png" followed by "icon".
    EXPECT_EQ(assets.size(), 4u);
    EXPECT_EQ(assets.at("icon").name, "ui_main") << "the first mapping of a key stays";
    EXPECT_EQ(assets.at("face").name, "role_2");
    EXPECT_EQ(assets.at("body.prefab").name, "role_1") << "a path loses its last extension only";
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Asset Duplicate !! sub/icon.pngicon"));
}

TEST_F(PackageDownloadTest, ACurrentStoreRequestsOnlyTheListsAndAStartedDownloadIsOnlyConfirmed) {
    ASSERT_TRUE(RunLoadAllAssets());
    const std::string resources = ReadFile(data / "ResourceList.dat");
    // The first part calls again in the same run, where the loading flag is still set, so not even
    // the lists are requested. The second part restarts the client, which clears the flag and
    // sends it through the comparison of lists.
    server->ClearRequests();
    R::LoadAllAssets();
    Step();
    EXPECT_TRUE(R::loaded);
    EXPECT_TRUE(server->requests().empty()) << "loading stays set after a good download";

    StartClient(server->baseAddress());
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_TRUE(R::loaded);
    EXPECT_EQ(Requested(".zfp").size() + Requested(".bndl").size(), 0u);
    EXPECT_EQ(server->requests().size(), 2u) << "the package list and the resource list";
    EXPECT_EQ(ReadFile(data / "ResourceList.dat"), resources);
    EXPECT_EQ(R::instance().assets.size(), 4u);
}

TEST_F(PackageDownloadTest, AChangedCrcIsFetchedAgainAndAPatchListIsUsedOnceAVersionIsStored) {
    ASSERT_TRUE(RunLoadAllAssets());
    // Same size, other crc: fetched again.
    BundleContainer stored = *StoredList("ResourceList.dat");
    // The stored list is altered and the server's left alone. The archive itself is intact, so the
    // difference in the lists is the only reason to fetch it.
    stored.bundles.at("sound").crc += 1;
    stored.Save(data, "ResourceList", false);
    BundleContainer packages = *StoredList("BasePackageList.dat");
    // The first download leaves this version empty, which selects the base list. Any stored
    // version, here rv0, makes the next start ask for the patch list instead.
    packages.version = "rv0";
    packages.Save(data, "BasePackageList", false);

    StartClient(server->baseAddress());
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_TRUE(log.Contains("Download Patch Package"));
    EXPECT_EQ(Requested("PatchDataList.dat").size(), 1u);
    EXPECT_EQ(Requested(".bndl"), (std::vector<std::string>{"/rv1/Android/Resources/sound.bndl"}));
    EXPECT_EQ(StoredList("ResourceList.dat")->bundles.at("sound").crc,
              ServerList("Android/Resources/ResourceList.dat").bundles.at("sound").crc);
}

TEST_F(PackageDownloadTest, SizeChecksAddTheChangedSizesAndNeedAStoredResourceList) {
    const BundleContainer packs = ServerList("Android/BasePackage/BasePackageList.dat");
    // The store is still empty here. The resource check needs a stored list to compare with, so it
    // must end in an error and leave the done flag unset.
    R::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return R::state() != R::EState::Normal; }));
    EXPECT_EQ(R::state(), R::EState::LoadCheckError);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Load Resources List Empty !!"));
    EXPECT_FALSE(R::checkPackageDone);

    StartClient(server->baseAddress());
    R::CheckPackageSzie();
    ASSERT_TRUE(RunUntil([] { return R::checkPackageDone; }));
    EXPECT_EQ(R::currentDownloadSize, static_cast<double>(packs.bundles.at("Base").size));
    EXPECT_EQ(Requested("BasePackageList.dat").size(), 1u);

    // With the pack's resource list stored, the three other archives remain.
    ASSERT_TRUE(RunLoadAllAssets());
    BundleContainer stored = *StoredList("ResourceList.dat");
    const BundleContainer served = ServerList("Android/Resources/ResourceList.dat");
    // Brings the list back to what the pack alone would leave, role_1 and role_2. The three
    // archive files stay in the store, and their sizes are still expected in the sum: the check
    // goes by the list and not by the files.
    for (const char* name : {"sound", "ui_main", "ui_other"}) stored.bundles.erase(name);
    stored.Save(data, "ResourceList", false);
    // The restart also sets the size back to 0, so the sum below starts afresh.
    StartClient(server->baseAddress());
    R::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return R::checkPackageDone; }));
    EXPECT_EQ(R::currentDownloadSize, static_cast<double>(served.bundles.at("sound").size +
                                                          served.bundles.at("ui_main").size +
                                                          served.bundles.at("ui_other").size));
}

// One entry of a pack made undecodable: flags 5 mean a stream of several
// passes, which the reader refuses.
void CorruptEntry(const fs::path& pack, const std::string& name) {
    pack::Bytes bytes = ReadBytes(pack);
    pack::ZPackHeader header;
    const auto records = header.ReadInfos(bytes, 0, bytes.size());
    ASSERT_TRUE(records);
    // The contents follow the table of records without gaps, in the order of the records. The
    // start of an entry is therefore the size of the table plus the packed sizes of the entries
    // before it: with a table of 100 bytes and two earlier entries of 40 and 60, it is 200.
    std::size_t offset = static_cast<std::size_t>(header.infosSize);
    auto record = records->begin();
    for (; record != records->end() && record->name != name; ++record) offset += static_cast<std::size_t>(record->cmpSize);
    // An unknown name would leave the offset past the last entry, so this stops before a byte is
    // written. It returns from this helper only; the calling test goes on, marked as failed.
    ASSERT_NE(record, records->end()) << name;
    // One byte is replaced and no size changes, so the table still reads correctly and the failure
    // comes when this entry is unpacked.
    bytes.at(offset) = 5;
    WriteFile(pack, AsText(bytes));
}

TEST_F(PackageDownloadTest, ACorruptPackEndsInSaveDataErrorKeepsItsDownloadAndRecordsNothing) {
    // A valid list with a version of its own, so the test can tell whether the list inside the
    // pack has replaced it.
    const std::string oldList = "{\n  \"version\": \"old\",\n  \"bundles\": {}\n}";
    WriteFile(data / "ResourceList.dat", oldList);
    CorruptEntry(tree / "rv1/Android/BasePackage/Base.zfp", "ResourceList");

    ASSERT_TRUE(RunLoadAllAssets());
    // The error state can be seen before the loading flag falls. These few extra frames let the
    // run wind down, so an archive request that wrongly followed the error would still be noticed.
    RunUntil([] { return !R::loading; }, 10);
    EXPECT_EQ(R::state(), R::EState::SaveDataError);
    EXPECT_FALSE(R::loaded);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Disk full"));
    EXPECT_EQ(ReadFile(data / "Base.zfp"), ReadFile(tree / "rv1/Android/BasePackage/Base.zfp"))
        << "the download stays for the next attempt";
    // Passes both when no package list was stored and when one exists without Base.
    EXPECT_FALSE(StoredList("BasePackageList.dat") && StoredList("BasePackageList.dat")->bundles.count("Base"));
    EXPECT_EQ(ReadFile(data / "ResourceList.dat"), oldList) << "the half-unpacked pack's list is not left behind";
    EXPECT_TRUE(Requested(".bndl").empty()) << "a save error stops the archive download";
}

TEST_F(PackageDownloadTest, AnArchiveInAFailedPackKeepsItsStoredCopyWhole) {
    ASSERT_TRUE(RunLoadAllAssets());
    const std::string archive = ReadFile(data / "role_1.bndl");
    const std::string resources = ReadFile(data / "ResourceList.dat");
    // A new build of the pack, whose copy of the archive cannot be unpacked.
    BundleContainer packages = ServerList("Android/BasePackage/BasePackageList.dat");
    // The published list now differs from the stored one by its crc, so the client takes the pack
    // for a new build and downloads it again. Only the role_1 entry in it is broken.
    packages.bundles.at("Base").crc += 1;
    packages.Save(tree / "rv1/Android/BasePackage", "BasePackageList", false);
    CorruptEntry(tree / "rv1/Android/BasePackage/Base.zfp", "role_1");

    StartClient(server->baseAddress());
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_EQ(R::state(), R::EState::SaveDataError);
    EXPECT_EQ(Requested(".zfp").size(), 1u);
    EXPECT_EQ(ReadFile(data / "role_1.bndl"), archive) << "the list still names it current, so it must stay whole";
    EXPECT_EQ(ReadFile(data / "ResourceList.dat"), resources);
    EXPECT_TRUE(StoreFiles(".part").empty());
}

TEST_F(PackageDownloadTest, ACorruptArchiveKeepsTheArchiveInPlaceAndItsDownload) {
    ASSERT_TRUE(RunLoadAllAssets());
    const std::string archive = ReadFile(data / "sound.bndl");
    const std::int64_t crc = StoredList("ResourceList.dat")->bundles.at("sound").crc;
    BundleContainer resources = ServerList("Android/Resources/ResourceList.dat");
    // The changed crc is what makes the client fetch the archive at all; without it the broken
    // stream on the server would not be requested.
    resources.bundles.at("sound").crc += 1;
    resources.Save(tree / "rv1/Android/Resources", "ResourceList", false);
    pack::Bytes stream = ReadBytes(tree / "rv1/Android/Resources/sound.bndl");
    stream.at(0) = 5;  // a stream of several passes
    WriteFile(tree / "rv1/Android/Resources/sound.bndl", AsText(stream));

    StartClient(server->baseAddress());
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_EQ(R::state(), R::EState::SaveDataError);
    EXPECT_EQ(ReadFile(data / "sound.bndl"), archive) << "the old archive stays whole";
    // The download lies beside the archive under another extension, which is how both can be kept
    // after the failure.
    EXPECT_EQ(ReadFile(data / "sound.zfp"), AsText(stream));
    EXPECT_TRUE(StoreFiles(".part").empty());
    // The old crc must stay in the stored list. Recording the new one would make the old archive
    // look current at the next start, and the update would not be fetched.
    EXPECT_EQ(StoredList("ResourceList.dat")->bundles.at("sound").crc, crc);
}

// Bytes that neither zlib nor LZ4 can shrink.
std::string Noise(std::size_t size, unsigned seed) {
    // The fixed seed gives the same bytes in every run, so the packed sizes do not vary. Data that
    // shrank could slip under the disk limit of the test below.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

TEST_F(PackageDownloadTest, AFullDiskEndsInSaveDataErrorAndNoStoredListNamesAnIncompleteFile) {
    // The cases differ in where the space runs out. In the first the pack itself is too large, so
    // nothing is recorded and no archive is requested. In the second the pack fits and is
    // recorded, and big.bndl fails; the other archives must then not be requested.
    struct Case {
        const char* name;
        std::map<std::string, std::string> extraSource;
        bool packRecorded;
        std::vector<std::string> archivesRequested;
    } cases[] = {
        {"a pack download does not fit", {{"packages/Base/role_3/noise.bin", Noise(256 * 1024, 1)}}, false, {}},
        {"an archive download does not fit",
         {{"archives/big/noise.bin", Noise(256 * 1024, 2)}},
         true,
         {"/rv1/Android/Resources/big.bndl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = kSource;
        files.insert(c.extraSource.begin(), c.extraSource.end());
        // Each case has its own source folder, so the noise file of the first case cannot end up
        // in the tree of the second. The tree is rebuilt at the same path, which the running
        // server goes on serving.
        const fs::path caseSource = temp.path / ("source-" + std::string(c.name));
        WriteSource(caseSource, files);
        fs::remove_all(tree);
        publish::TreePublisher::Publish(Options(caseSource, tree, "rv1"));
        fs::remove_all(data);
        fs::create_directories(data);
        {
            // The limit of 128 KiB is half of the noise file, which compression cannot bring below
            // it. The inner block ends the limit before the next case empties the store.
            quarnel::testing::FullDisk disk(data, 128 * 1024);
            StartClient(server->baseAddress());
            ASSERT_TRUE(RunLoadAllAssets());
            RunUntil([] { return !R::loading; }, 10);
            EXPECT_EQ(R::state(), R::EState::SaveDataError);
            EXPECT_FALSE(R::loaded);
            EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Disk full"));
            EXPECT_EQ(Requested(".bndl"), c.archivesRequested) << "a save error stops the archive download";
            EXPECT_TRUE(StoreFiles(".zfp").empty()) << "no partial download stays";
            EXPECT_TRUE(StoreFiles(".part").empty());

            const auto packages = StoredList("BasePackageList.dat");
            // A store without a package list counts as Base not recorded, which is what the first
            // case expects.
            EXPECT_EQ(packages && packages->bundles.count("Base"), c.packRecorded);
            if (packages) {
                for (const auto& [name, entry] : packages->bundles) {
                    for (const std::string& file : entry.assets) EXPECT_TRUE(fs::exists(data / file)) << name << " " << file;
                }
            }
            const auto resources = StoredList("ResourceList.dat");
            EXPECT_EQ(resources.has_value(), c.packRecorded) << "the list comes with the pack";
            if (resources) {
                EXPECT_EQ(resources->bundles.count("big"), 0u);
                for (const auto& [name, entry] : resources->bundles) {
                    const fs::path archive = data / (name + ".bndl");
                    ASSERT_TRUE(fs::exists(archive)) << name;
                    // The crc in the list is that of the unpacked archive in the store, so it can
                    // be computed again from the file. A partly written archive that had been
                    // recorded would show up here.
                    EXPECT_EQ(RMSGlobal::GetFileCRC(archive), entry.crc) << name << " is recorded only when complete";
                }
            }
        }
    }
}

TEST_F(PackageDownloadTest, AFailedResourceListRequestRecordsNothingAndEndsInLoadCheckError) {
    ASSERT_TRUE(RunLoadAllAssets());
    const std::string stored = ReadFile(data / "ResourceList.dat");
    StartClient(server->baseAddress());
    // Set after the restart and still in force for the second one below, where the size check has
    // a stored list to compare with but cannot get the server's.
    server->OverrideStatus("/rv1/Android/Resources/ResourceList.dat", 404);
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_EQ(R::state(), R::EState::LoadCheckError);
    EXPECT_FALSE(R::loaded);
    EXPECT_EQ(ReadFile(data / "ResourceList.dat"), stored);
    EXPECT_TRUE(Requested(".bndl").empty());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ResourceList.dat?"));

    StartClient(server->baseAddress());
    R::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return R::state() != R::EState::Normal; }));
    EXPECT_EQ(R::state(), R::EState::LoadCheckError);
    EXPECT_FALSE(R::checkPackageDone);
}

TEST_F(PackageDownloadTest, ListNamesThatLeaveTheStoreAreSkipped) {
    ASSERT_TRUE(RunLoadAllAssets());
    BundleContainer resources = ServerList("Android/Resources/ResourceList.dat");
    BundleContainer packages = ServerList("Android/BasePackage/BasePackageList.dat");
    // These climb out directly, start at the root, climb out after entering a folder, and use a
    // backslash. Dropping the first character and adding a slash keeps exactly one leading slash
    // on the absolute name.
    const std::vector<std::string> unsafe = {"../escape", "/" + (temp.path / "absolute").generic_string().substr(1),
                                             "sub/../../up", "..\\back"};
    for (const std::string& name : unsafe) {
        // The store knows none of these names, so each would count as new and be downloaded if it
        // were not skipped.
        BundleInfo entry(name, "", 1, 10, false, std::nullopt, {});
        resources.bundles[name] = entry;
        packages.bundles[name] = entry;
    }
    resources.bundles.at("sound").crc += 1;  // one safe change still arrives
    resources.Save(tree / "rv1/Android/Resources", "ResourceList", false);
    packages.Save(tree / "rv1/Android/BasePackage", "BasePackageList", false);

    StartClient(server->baseAddress());
    ASSERT_TRUE(RunLoadAllAssets());
    EXPECT_TRUE(R::loaded);
    EXPECT_EQ(Requested(".zfp").size(), 0u);
    EXPECT_EQ(Requested(".bndl"), (std::vector<std::string>{"/rv1/Android/Resources/sound.bndl"}));
    for (const std::string& name : unsafe) {
        EXPECT_EQ(StoredList("ResourceList.dat")->bundles.count(name), 0u) << name;
        EXPECT_EQ(StoredList("BasePackageList.dat")->bundles.count(name), 0u) << name;
    }
    // The places where a download would land: "../escape" taken from the data folder is escape.zfp
    // in the temporary folder beside it.
    EXPECT_FALSE(fs::exists(temp.path / "escape.zfp"));
    EXPECT_FALSE(fs::exists(temp.path / "absolute.zfp"));
}

TEST_F(PackageDownloadTest, AServerThatNeverAnswersEndsEachRequestWithinTheTimeout) {
    quarnel::testing::SilentServer silent;
    // The second argument cuts the timeout from 10 seconds to 1, which the time limits below rely
    // on.
    StartClient(silent.baseAddress(), 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunLoadAllAssets());
    // The archive download asks for the resource list next, and fails alike.
    RunUntil([&] { return log.Contains(platform::LogLevel::Error, "ResourceList.dat?"); });
    Step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(R::state(), R::EState::LoadCheckError);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Load Package List Fail !!"));
    EXPECT_LT(seconds, 5.0) << "two list requests of at most one second each";
    EXPECT_FALSE(R::loaded);

    // A file download through the pump: the failure path gives LoadDataError.
    StartClient(silent.baseAddress(), 1);
    bool called = false;
    // No file of this size exists anywhere; the 200000 comes from the entry alone. It gives the
    // pump a total to report while the server stays silent.
    RMSWebLoad::Download(BundleInfo("sound", "", 1, 200000, false, std::nullopt, {}), R::GetResourcePath("sound.bndl"),
                         data / "sound.zfp", false, [&](const BundleInfo&) { called = true; });
    EXPECT_EQ(RMSWebLoad::totalDownloadSize(), 200000);
    const auto pumpStart = std::chrono::steady_clock::now();
    int polls = 0;
    std::int32_t firstShown = -1;
    // The condition calls done() before the body runs, so the first value read follows exactly one
    // poll. A read of the size by itself does not advance the estimate.
    for (; polls < 5000 && !RMSWebLoad::done(); ++polls) {
        if (polls == 0) firstShown = RMSWebLoad::downloadedSize();
        Step();
    }
    const double pumpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pumpStart).count();
    EXPECT_EQ(firstShown, RMSWebLoad::Max_PreLoadAddSize) << "the estimate advances one step per poll";
    // The lower bound shows that the request waited for its timeout and was not refused at once;
    // the upper one leaves slack above the single second.
    EXPECT_GE(pumpSeconds, 0.9);
    EXPECT_LT(pumpSeconds, 4.0);
    EXPECT_EQ(R::state(), R::EState::LoadDataError);
    EXPECT_FALSE(called);
    // After the failure neither a callback nor a file may remain as a sign of success, and the
    // last poll has set the totals back to 0.
    EXPECT_FALSE(fs::exists(data / "sound.zfp"));
    EXPECT_FALSE(RMSWebLoad::errorMsg().empty());
    EXPECT_EQ(RMSWebLoad::totalDownloadSize(), 0);
}

}  // namespace
}  // namespace quarnel
