#include "resource/NeritResourceManager.h"

#include "pack/CompressManager.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebRequest.h"
#include "resource/BackgroundFileWriter.h"
#include "resource/BundleContainer.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"

#include <array>
#include <optional>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kCopyFinishedMarker = "1_CopyResFinished";
constexpr const char* kDownloadResourceMarker = "DonwloadResource";
constexpr const char* kPackageList = "BasePackageList.dat";
constexpr const char* kPackFolder = "BasePackage/";
constexpr const char* kPackExtension = ".zfp";
constexpr const char* kCompressedExtension = ".lz4";

constexpr std::array kPlainLists = {"LuaScripts.dat", "Data.dat", "Sty.dat", "Ensign.dat"};
constexpr std::array kCompressedLists = {"CompreseData.dat", "Jma.dat", "ETCJmg.dat", "ETCPmg.dat"};
// Copied last: the marker follows them, so an interrupted copy runs again.
constexpr std::array kListFiles = {"ETCJmg.dat", "ETCPmg.dat", "CompreseData.dat",    "Data.dat",        "Ensign.dat",
                                   "Jma.dat",    "Sty.dat",    "BasePackageList.dat", "ResourceList.dat"};

// Reads a shipped file, blocking: it is local and short. None, and the
// failure logged, when it cannot be read.
std::optional<Bytes> ReadShipped(const std::string& name) {
    const std::string address = platform::FileAddress::FromPath(NeritResourceManager::GetReadOnlyDataPath(name));
    auto request = platform::WebRequest::Get(address);
    request->SendBlocking();
    if (request->result() != platform::WebResult::Success) {
        platform::Log::Error("isNetworkError : " + address);
        return std::nullopt;
    }
    return request->data();
}

bool StoreHolds(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
}

// Pack names of a package list in name order; names that would leave the
// store are left out.
std::vector<std::string> PackNames(const Bytes& list) {
    std::vector<std::string> names;
    try {
        for (const auto& [name, entry] : BundleContainer::Parse(std::string(list.begin(), list.end())).bundles) {
            if (TextListRecord::IsSafeRelativePath(name)) names.push_back(name);
        }
    } catch (const std::exception& error) {
        platform::Log::Error(std::string(kPackageList) + " : " + error.what());
    }
    return names;
}

// Creates the folders of a relative path below the store. A folder that
// cannot be made shows up as a failed write of the file.
void CreateFolders(const std::string& path) {
    const fs::path parent = NeritResourceManager::GetResourceLocalPath(path).parent_path();
    std::error_code ignored;
    fs::create_directories(parent, ignored);
}

// Runs `task` as a task of its own and waits for it, so its failure (logged
// by the scheduler) ends only that task and the copy goes on.
platform::Routine RunSeparately(platform::Routine task) {
    const auto info = Coroutines::Start(std::move(task));
    if (info->coroutine) co_yield info->coroutine;
}

void WriteMarker(const char* marker) {
    try {
        NeritResourceManager::WriteText(marker, "1");
    } catch (const platform::Error& error) {
        // Without the marker the copy runs again at the next start.
        platform::Log::Error(error.what());
    }
}

}  // namespace

platform::Routine NeritResourceManager::StartCopyLocalRes() {
    if (!ReadText(kCopyFinishedMarker).empty()) {
        initialized = CheckVersion();
        co_return;
    }
    UILoadingSetActive(true);
    co_yield CopyResourcesList(kPackageList);
    for (const char* list : kPlainLists) co_yield CopyPacked(list, false);
    for (const char* list : kCompressedLists) co_yield CopyPacked(list, true);
    for (const char* file : kListFiles) co_yield CopyFile(file, false);
    // The marker says the copy is in place, so it waits (frames, not the
    // main thread) until the background writes have landed.
    co_yield BackgroundFileWriter::Current().WhenWritten();
    WriteMarker(kCopyFinishedMarker);
    WriteMarker(kDownloadResourceMarker);
    UILoadingSetActive(false);
    initialized = CheckVersion();
}

platform::Routine NeritResourceManager::CopyResourcesList(std::string sourcePath) {
    const std::optional<Bytes> list = ReadShipped(sourcePath);
    if (!list) co_return;
    for (const std::string& name : PackNames(*list)) {
        std::optional<Bytes> pack = ReadShipped(kPackFolder + name + kPackExtension);
        if (!pack) continue;
        // A downloaded pack not yet unpacked is left to the package update.
        if (StoreHolds(GetResourceLocalPath(name + kPackExtension))) continue;
        ShowLoadingText(name + kPackExtension);
        co_yield RunSeparately(
            pack::CompressManager::DataReadAndDecompress(std::move(*pack), platform::Application::dataPath()));
    }
}

platform::Routine NeritResourceManager::CopyPacked(std::string dataFile, bool isCompress) {
    const std::optional<Bytes> list = ReadShipped(dataFile);
    if (!list) co_return;
    for (const std::string& line : TextListRecord::SplitLines(std::string(list->begin(), list->end()))) {
        // Empty lines and paths that would leave the store are skipped.
        const std::optional<TextListRecord> record = TextListRecord::Parse(line);
        if (!record) continue;
        CreateFolders(record->localPath);
        co_yield CopyFile(record->localPath, isCompress);
    }
}

platform::Routine NeritResourceManager::CopyFile(std::string fileName, bool isCompressFile) {
    std::optional<Bytes> bytes = ReadShipped(isCompressFile ? fileName + kCompressedExtension : fileName);
    if (!bytes) co_return;
    const fs::path target = GetResourceLocalPath(fileName);
    // The form the updater downloads: the file itself, or for a compressed
    // file its ".lz4" download not yet unpacked.
    fs::path downloaded = target;
    if (isCompressFile) downloaded += kCompressedExtension;
    if (StoreHolds(downloaded)) co_return;
    ShowLoadingText(fileName);
    if (isCompressFile) {
        co_yield RunSeparately(pack::CompressManager::Decompress(std::move(*bytes), target));
    } else {
        DoCopyFile(target, std::move(*bytes));
    }
}

platform::AsyncOperationPtr NeritResourceManager::DoCopyFile(fs::path file, std::vector<std::uint8_t> data) {
    auto write = BackgroundFileWriter::Current().Write(std::move(file), std::move(data));
    write->OnCompleted([](platform::AsyncOperation& done) {
        const auto& result = static_cast<const BackgroundFileWriter::FileWrite&>(done);
        if (!result.error().empty()) platform::Log::Error("Copy file failed : " + result.error());
    });
    return write;
}

}  // namespace quarnel
