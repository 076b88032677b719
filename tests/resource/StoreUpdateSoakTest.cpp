// Two hundred rounds of the script update, the data-pack and image-pack
// updates and the package and archive download, through a relay that fails
// at random: the store never holds a spoiled file, no stored list names a
// file that is not whole, and a clean round at the end brings it all up to date.
#include "platform/MemoryUse.h"
#include "publish/PublishFixture.h"
#include "resource/BundleContainer.h"
#include "resource/ExtensionUtil.h"
#include "resource/FaultyProxy.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSGlobal.h"
#include "resource/RMSPackedLoad.h"
#include "resource/RMSWebLoad.h"
#include "resource/ResourceTestSupport.h"
#include "resource/TextListRecord.h"
#include "resource/UpdateServerFixture.h"
#include "runtime/Coroutines.h"

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <set>

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

constexpr int kCycles = 200;
constexpr int kWarmUpCycles = 20;
constexpr int kFaultPercent = 25;
constexpr double kRequestTimeoutSeconds = 0.5;
constexpr int kDataFiles = 6;
constexpr int kImageFiles = 4;
const std::string kDataList = "Data.dat";
const std::string kImageList = "Jmg.dat";
// A manager or request leaked per cycle costs tens of KiB.
constexpr std::size_t kGrowthPerCycle = 8 * 1024;

// Every version of every file ever published, so a stored file can be told
// apart from a spoiled one. A version is kept as the size and seed of its
// noise, so the history does not grow the heap by the files' bytes.
struct PublishedVersions {
    struct Noise {
        std::size_t size;
        unsigned seed;
        pack::Bytes Bytes() const { return NoiseBytes(size, seed); }
    };
    std::map<std::string, std::map<std::string, Noise>> byPathAndMd5;

    pack::Bytes Add(const std::string& path, std::size_t size, unsigned seed) {
        const Noise noise{size, seed};
        pack::Bytes bytes = noise.Bytes();
        byPathAndMd5[path].emplace(ExtensionUtil::MD5(bytes), noise);
        return bytes;
    }
    std::optional<pack::Bytes> Find(const std::string& path, const std::string& md5) const {
        auto versions = byPathAndMd5.find(path);
        if (versions == byPathAndMd5.end()) return std::nullopt;
        auto version = versions->second.find(md5);
        if (version == versions->second.end()) return std::nullopt;
        return version->second.Bytes();
    }
    // Compared byte by byte, not by checksum.
    bool Holds(const std::string& path, const pack::Bytes& bytes) const {
        auto versions = byPathAndMd5.find(path);
        if (versions == byPathAndMd5.end()) return false;
        for (const auto& [md5, noise] : versions->second) {
            if (noise.size == bytes.size() && noise.Bytes() == bytes) return true;
        }
        return false;
    }
};

// The published source's scripts and archive files; an archive is a folder
// below archives/ or a package's folder.
const std::vector<std::string> kScripts = {"lua/Logic/Game.lua", "lua/Logic/Bag.lua"};
const std::map<std::string, std::string> kArchiveFolders = {{"ui_main", "archives/ui_main/"},
                                                            {"sound", "archives/sound/"},
                                                            {"role_1", "packages/Base/role_1/"},
                                                            {"role_2", "packages/Base/role_2/"}};
const std::vector<std::string> kArchiveFiles = {"archives/ui_main/icon.png", "archives/ui_main/atlas/main.txt",
                                                "archives/sound/click.wav", "packages/Base/role_1/body.txt",
                                                "packages/Base/role_2/a/face.txt"};
const std::string kServedScripts = "q/rv1/LuaScripts";
const std::string kServedPackages = "q/rv1/Android/BasePackage";
const std::string kServedArchives = "q/rv1/Android/Resources";

std::string DataPath(int index) { return "d/file" + std::to_string(index) + ".bin"; }
std::string ImagePath(int index) { return "img/pic" + std::to_string(index) + ".jmg"; }

// Paths and sizes of every file below `root`, leaving out the named folders.
std::map<std::string, std::uintmax_t> Snapshot(const fs::path& root, const std::set<fs::path>& skipped) {
    std::map<std::string, std::uintmax_t> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (skipped.contains(it->path())) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            files[fs::relative(it->path(), root).string()] = it->file_size();
        }
    }
    return files;
}

class StoreUpdateSoakTest : public UpdateServerFixture {
protected:
    std::mt19937 random{7321};
    PublishedVersions dataVersions, imageVersions, sourceVersions;
    std::map<std::string, pack::Bytes> dataFiles, imageFiles, sourceFiles;
    // Stored name -> MD5 of every version served for it: the scripts as
    // served, and the package and archive downloads (".zfp").
    std::map<std::string, std::set<std::string>> servedDownloads;
    std::map<std::string, int> problems;
    int status5xx = 0;
    int scriptUpdatesWhole = 0, packageDownloadsWhole = 0;
    // The source folder the tree is published from (dir is set in SetUp).
    fs::path Source() const { return dir / "source"; }

    // New content for some scripts and archive files, published as the
    // publishing tool does; the served downloads are remembered.
    void PublishSomeOfTheTree() {
        std::vector<std::string> paths = kScripts;
        paths.insert(paths.end(), kArchiveFiles.begin(), kArchiveFiles.end());
        for (const std::string& path : paths) {
            if (sourceFiles.contains(path) && random() % 3 != 0) continue;
            const std::size_t size = 200 + random() % 12000;
            sourceFiles[path] = sourceVersions.Add(path, size, random());
            WriteBytes(Source() / path, sourceFiles[path]);
        }
        publish::TreePublisher::Publish(publish::testing::Options(Source(), root / "q", "rv1"));
        for (const auto& entry : fs::recursive_directory_iterator(root / kServedScripts)) {
            if (!entry.is_regular_file() || entry.path().filename() == "LuaScripts.dat") continue;
            RememberServed(fs::relative(entry.path(), root / kServedScripts).string(), entry.path());
        }
        for (const auto& entry : fs::directory_iterator(root / kServedPackages)) {
            if (entry.path().extension() == ".zfp") RememberServed(entry.path().filename().string(), entry.path());
        }
        for (const auto& entry : fs::directory_iterator(root / kServedArchives)) {
            if (entry.path().extension() == ".bndl") RememberServed(entry.path().stem().string() + ".zfp", entry.path());
        }
    }

    void RememberServed(const std::string& storedName, const fs::path& served) {
        servedDownloads[storedName].insert(ExtensionUtil::MD5(ReadBytes(served)));
    }

    // New content for some files of each list, and both lists again.
    void PublishSome() {
        for (int i = 0; i < kDataFiles; ++i) {
            if (dataFiles.contains(DataPath(i)) && random() % 3 != 0) continue;
            const std::size_t size = 1000 + random() % 30000;
            dataFiles[DataPath(i)] = dataVersions.Add(DataPath(i), size, random());
        }
        for (int i = 0; i < kImageFiles; ++i) {
            if (imageFiles.contains(ImagePath(i)) && random() % 3 != 0) continue;
            const std::size_t size = 1000 + random() % 20000;
            imageFiles[ImagePath(i)] = imageVersions.Add(ImagePath(i), size, random());
        }
        PublishData(kDataList, dataFiles);
        PublishImages(kImageList, imageFiles);
    }

    // Some of this cycle's paths answer 500, 502 or 503.
    void OverrideSomeStatuses() {
        server->ClearOverrides();
        std::vector<std::string> paths{kDataList, kImageList};
        for (const auto& [path, bytes] : dataFiles) paths.push_back(path);
        for (const auto& [path, bytes] : imageFiles) paths.push_back(path + ".lz4");
        for (auto& path : paths) path = "/q/rv1/ResourcesPacked/" + path;
        paths.push_back("/" + kServedScripts + "/LuaScripts.dat");
        paths.push_back("/" + kServedPackages + "/BasePackageList.dat");
        paths.push_back("/" + kServedArchives + "/ResourceList.dat");
        for (const auto& [storedName, versions] : servedDownloads) {
            if (storedName.ends_with(".lua")) paths.push_back("/" + kServedScripts + "/" + storedName);
        }
        paths.push_back("/" + kServedPackages + "/Base.zfp");
        for (const auto& [name, folder] : kArchiveFolders) paths.push_back("/" + kServedArchives + "/" + name + ".bndl");
        for (const auto& path : paths) {
            if (static_cast<int>(random() % 100) >= kFaultPercent / 4) continue;
            server->OverrideStatus(path, std::array{500, 502, 503}[random() % 3]);
            ++status5xx;
        }
    }

    // The script update and the package and archive download, each to its
    // end (every routine finished) or its dialog.
    void UpdateScriptsAndPackages() {
        R::UpdateLuaScripts();
        if (!RunUntil([this] { return R::luaInitialized || DialogShown(); })) ++problems["script update never ended"];
        if (!RunUntil([] { return Coroutines::coroutineCount() == 0; })) ++problems["script update kept running"];
        scriptUpdatesWhole += R::luaInitialized;
        CloseDialog();
        R::LoadAllAssets();
        if (!RunUntil([] { return Coroutines::coroutineCount() == 0; })) ++problems["package download never ended"];
        packageDownloadsWhole += R::loaded;
        CloseDialog();
    }

    // One data-pack and one image-pack update, each to its end or its dialog,
    // then the scripts and the packages.
    void UpdateOnce() {
        R::UpdateDataPacked(false, {kDataList});
        if (!RunUntil([this] { return R::dataDownloadDone || DialogShown(); })) ++problems["data update never ended"];
        CloseDialog();
        R::UpdateImagePack(false, {kImageList});
        if (!RunUntil([this] { return (R::checkImageDone && RMSPackedLoad::downloadDone()) || DialogShown(); })) {
            ++problems["image update never ended"];
        }
        // The pump's last poll runs in the frame after it reports done.
        RunUntil([] { return false; }, 0.05);
        CloseDialog();
        UpdateScriptsAndPackages();
    }

    void CloseDialog() {
        if (DialogShown()) R::instance().uiResource->SetActive(false);
        RMSPackedLoad::PackedDataReset();
        RMSPackedLoad::ClearError();
        R::setState(R::EState::Normal);
        R::dataDownloadDone = false;
        R::checkImageDone = false;
        RMSWebLoad::Reset();
        RMSWebLoad::ClearError();
        R::loading = false;
        R::loaded = false;
    }

    // Each stored script and download is a version once served; each stored
    // archive holds published files only; the stored lists name only files
    // that are there.
    void CheckScriptsAndPackages() {
        for (const auto& [storedName, versions] : servedDownloads) {
            const fs::path stored = data / storedName;
            if (fs::exists(stored) && !versions.contains(ExtensionUtil::MD5(ReadBytes(stored)))) {
                ++problems["spoiled script or download: " + storedName];
            }
        }
        for (const auto& [name, folder] : kArchiveFolders) {
            if (fs::exists(data / (name + ".bndl")) && !HoldsPublishedFiles(name, folder)) ++problems["spoiled archive " + name];
        }
        for (const char* list : {"ResourceList.dat", "BasePackageList.dat"}) CheckStoredList(list);
    }

    bool HoldsPublishedFiles(const std::string& name, const std::string& folder) const {
        const auto entries = publish::testing::ReadZip(ReadBytes(data / (name + ".bndl")));
        if (entries.empty()) return false;
        for (const auto& [entry, bytes] : entries) {
            if (!sourceVersions.Holds(folder + entry, pack::Bytes(bytes.begin(), bytes.end()))) return false;
        }
        return true;
    }

    // An archive list names archives, a package list the files its packs hold.
    void CheckStoredList(const std::string& list) {
        std::optional<BundleContainer> stored;
        try {
            stored = BundleContainer::LoadStored(data / list);
        } catch (const platform::Error&) {
            ++problems["unreadable stored list " + list];
            return;
        }
        for (const auto& [name, entry] : stored ? stored->bundles : std::map<std::string, BundleInfo>{}) {
            const std::vector<std::string> files = list == "ResourceList.dat" ? std::vector{name + ".bndl"} : entry.assets;
            for (const std::string& file : files) {
                if (!fs::exists(data / file)) ++problems[list + " names a missing file"];
            }
        }
    }

    // After a clean round: every script, archive and list as served now.
    void CheckScriptsAndPackagesCurrent() {
        for (const std::string& script : kScripts) {
            const std::string served = "Lua" + script.substr(3);
            if (ReadBytes(data / served) != ReadBytes(root / kServedScripts / served)) ++problems["script not current after a clean update"];
        }
        for (const auto& [name, folder] : kArchiveFolders) {
            std::map<std::string, pack::Bytes> expected, found;
            for (const auto& [path, bytes] : sourceFiles) {
                if (path.starts_with(folder)) expected[path.substr(folder.size())] = bytes;
            }
            for (const auto& [entry, bytes] : publish::testing::ReadZip(ReadBytes(data / (name + ".bndl")))) {
                found[entry] = pack::Bytes(bytes.begin(), bytes.end());
            }
            if (found != expected) ++problems["archive not current after a clean update: " + name];
        }
        const BundleContainer served = BundleContainer::Load(root / kServedArchives / "ResourceList.dat");
        const std::optional<BundleContainer> stored = BundleContainer::LoadStored(data / "ResourceList.dat");
        if (!stored || stored->ToText() != served.ToText()) ++problems["archive list not current after a clean update"];
        for (const auto& [name, entry] : served.bundles) {
            if (RMSGlobal::GetFileCRC(data / (name + ".bndl")) != entry.crc) ++problems["archive crc differs: " + name];
        }
    }

    // Every stored file is a whole published version, every recorded image
    // matches its record, and no partial or temporary file is left.
    void CheckStore() {
        for (const auto& [path, bytes] : dataFiles) {
            if (fs::exists(data / path) && !dataVersions.Holds(path, ReadBytes(data / path))) ++problems["spoiled data file"];
        }
        std::map<std::string, std::string> recorded;
        for (const auto& line : TextListRecord::SplitLines(ReadText(data / kImageList))) {
            const auto bar = line.find('|');
            if (bar != std::string::npos) recorded[line.substr(0, bar)] = line.substr(bar + 1);
        }
        // A line for an older version stays until its replacement is unpacked;
        // the outdated file itself may already be gone.
        for (const auto& [path, md5] : recorded) {
            const std::optional<pack::Bytes> version = imageVersions.Find(path, md5);
            const bool current = imageFiles.contains(path) && ExtensionUtil::MD5(imageFiles.at(path)) == md5;
            if (!version) {
                ++problems["record names no published image"];
            } else if (!fs::exists(data / path)) {
                if (current) ++problems["image recorded as current is missing"];
            } else if (!imageVersions.Holds(path, ReadBytes(data / path))) {
                ++problems["spoiled image"];
            } else if (current && ReadBytes(data / path) != *version) {
                ++problems["image recorded as current differs from its record"];
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".part") != std::string::npos || name.find(".tmp") != std::string::npos) {
                ++problems["partial or temporary file left: " + name];
            }
        }
    }
};

TEST_F(StoreUpdateSoakTest, RandomServerFailuresNeverSpoilTheStoreAndACleanUpdateBringsItCurrent) {
    FaultyProxy proxy(static_cast<std::uint16_t>(server->port()), 99);
    Configure(proxy.baseAddress() + "q/", kRequestTimeoutSeconds);
    const std::set<fs::path> store{data, root, Source()};
    const auto outside = Snapshot(dir, store);

    proxy.SetFaultPercent(kFaultPercent);
    std::size_t warmHeap = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (cycle == kWarmUpCycles) warmHeap = LiveHeapBytes();
        // The publisher replaces the version's folder, the packed files with it.
        PublishSomeOfTheTree();
        PublishSome();
        OverrideSomeStatuses();
        UpdateOnce();
        CheckStore();
        CheckScriptsAndPackages();
        if (Snapshot(dir, store) != outside) ++problems["file written outside the store"];
        log.Clear();
        server->ClearRequests();
    }
    const std::size_t endHeap = LiveHeapBytes();

    proxy.SetFaultPercent(0);
    server->ClearOverrides();
    UpdateOnce();
    CheckStore();
    CheckScriptsAndPackages();
    CheckScriptsAndPackagesCurrent();
    for (const auto& [path, bytes] : dataFiles) {
        if (ReadBytes(data / path) != bytes) ++problems["data file not current after a clean update"];
    }
    for (const auto& [path, bytes] : imageFiles) {
        if (ReadBytes(data / path) != bytes) ++problems["image not current after a clean update"];
    }

    const auto injected = proxy.injected();
    auto count = [&](FaultyProxy::Fault fault) { return injected.contains(fault) ? injected.at(fault) : 0; };
    const long growth = static_cast<long>(endHeap) - static_cast<long>(warmHeap);
    int lost = 0;
    for (const auto& [problem, times] : problems) lost += times;
    std::printf("store update soak: %d cycles (%d script updates and %d package downloads ran to their end); "
                "faults injected: %d 5xx answers, %d resets, %d truncated answers, "
                "%d stalls past the %.1f s time-out; data lost or spoiled: %d; live heap after warm-up %zu KiB, "
                "growth %ld KiB; peak resident %zu KiB\n",
                kCycles, scriptUpdatesWhole, packageDownloadsWhole, status5xx, count(FaultyProxy::Fault::Reset), count(FaultyProxy::Fault::Truncate),
                count(FaultyProxy::Fault::Stall), kRequestTimeoutSeconds, lost, warmHeap / 1024, growth / 1024,
                PeakResidentKiB());
    for (const auto& [problem, times] : problems) ADD_FAILURE() << problem << " (" << times << " times)";
    EXPECT_GT(count(FaultyProxy::Fault::Reset) * count(FaultyProxy::Fault::Truncate) *
                  count(FaultyProxy::Fault::Stall) * status5xx,
              0)
        << "every kind of fault was injected";
    EXPECT_GT(scriptUpdatesWhole * packageDownloadsWhole, 0) << "both ran to their end at times";
    EXPECT_LT(packageDownloadsWhole, kCycles) << "faults reached the package download";
    EXPECT_LT(growth, static_cast<long>(kGrowthPerCycle * (kCycles - kWarmUpCycles)));
}

}  // namespace
}  // namespace quarnel::testing
