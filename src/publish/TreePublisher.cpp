/*
 * Runs a whole publication, from checking the options to updating the server maps. The source is
 * scanned and completed with the runtime script, the publishers then fill one StagingTree, and
 * only after that is the tree committed. The maps are merged in memory before the commit and
 * written after it, so the version map names a new version only once its folder is in place. An
 * exception before the commit leaves the staged files to the StagingTree destructor.
 */
#include "publish/TreePublisher.h"

#include "publish/AssetPublisher.h"
#include "publish/JsonRecordList.h"
#include "publish/ListPath.h"
#include "publish/PackedListPublisher.h"
#include "publish/ScriptPublisher.h"
#include "publish/ServerLayout.h"
#include "publish/SourceError.h"
#include "publish/SourceTree.h"
#include "publish/StagingTree.h"
#include "resource/ResourceVersion.h"

#include "platform/core/Error.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Utf8.h"

#include <algorithm>

namespace quarnel::publish {
namespace {

namespace fs = std::filesystem;

// The maps are JSON, written after the new version is in place: a value
// they cannot carry is refused before anything is written.
void RequireUtf8(const std::string& value, const char* option) {
    if (!platform::IsValidUtf8(value)) {
        throw platform::ArgumentError(std::string("publish: ") + option + " \"" + platform::EscapeUnprintable(value) +
                                      "\" is not UTF-8");
    }
}

// The resource version names one folder under the base address, and clients
// read only a plain token there; hidden names are the publisher's own staging
// folders.
void CheckOptions(const PublishOptions& options) {
    if (options.appVersion.empty()) throw platform::ArgumentError("publish: --app-version must not be empty");
    RequireUtf8(options.appVersion, "--app-version");
    if (options.downloadLocation) {
        RequireUtf8(options.downloadLocation->platform, "--channel");
        RequireUtf8(options.downloadLocation->url, "--download-url");
    }
    // The token becomes a folder name under `out` and part of the staging folder names, so it has
    // to be checked before StagingTree is constructed.
    if (!ResourceVersion::IsSafe(options.resourceVersion)) {
        throw platform::ArgumentError("publish: --resource-version \"" +
                                      platform::EscapeUnprintable(options.resourceVersion) +
                                      "\" is not a plain token (letters, digits, \".\", \"_\", \"-\")");
    }
}

// A script of the same path in the source folder takes precedence; in that case `runtimeScript` is
// not used and need not exist.
void AddRuntimeScript(std::vector<SourceFile>& scripts, const fs::path& runtimeScript) {
    const auto byPath = [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; };
    const SourceFile runtime{std::string(TreePublisher::RUNTIME_SCRIPT), runtimeScript};
    // Needs `scripts` in ascending order of path, as Scan leaves them.
    if (std::binary_search(scripts.begin(), scripts.end(), runtime, byPath)) return;
    if (!fs::is_regular_file(runtimeScript)) {
        throw platform::IoError("publish: no runtime script at " + runtimeScript.string() + " (give --runtime FILE)");
    }
    // Inserting at the upper bound keeps that order, so the script list comes out sorted with the
    // runtime script in its place.
    scripts.insert(std::upper_bound(scripts.begin(), scripts.end(), runtime, byPath), runtime);
}

// Carries the merged maps across the commit, so that no reading or parsing is left to fail once
// the new folder is live.
struct ServerMaps {
    nlohmann::ordered_json versions;
    nlohmann::ordered_json downloads;
};

// Read and merged before anything is swapped in, so a map we cannot read
// back stops the publication with the served tree unchanged.
ServerMaps MergeMaps(const PublishOptions& options) {
    ServerMaps maps{JsonRecordList::Read(options.out / ServerLayout::VERSION_MAP),
                    JsonRecordList::Read(options.out / ServerLayout::DOWNLOAD_MAP)};
    // With a record 1.0 -> r1 in the map, publishing r2 for 1.0 changes that record, while
    // publishing r2 for 1.1 adds a second one and leaves 1.0 on r1.
    JsonRecordList::Upsert(maps.versions, "ExeVer",
                           {{"ExeVer", options.appVersion}, {"DataVer", options.resourceVersion}});
    if (options.downloadLocation) {
        JsonRecordList::Upsert(maps.downloads, "Platform",
                               {{"Platform", options.downloadLocation->platform}, {"Url", options.downloadLocation->url}});
    }
    return maps;
}

void WriteMaps(const PublishOptions& options, const ServerMaps& maps) {
    JsonRecordList::Write(options.out / ServerLayout::VERSION_MAP, maps.versions);
    // Written even without a download location: the records are then the ones that were read, or
    // an empty array if there was no file.
    JsonRecordList::Write(options.out / ServerLayout::DOWNLOAD_MAP, maps.downloads);
}

}  // namespace

fs::path TreePublisher::DefaultRuntimeScript() { return QUARNEL_RUNTIME_SCRIPT; }

PublishReport TreePublisher::Publish(const PublishOptions& options) {
    CheckOptions(options);
    // Scanning comes before the output folder is created, so a refused source leaves no trace in
    // `out`.
    SourceTree source = SourceTree::Scan(options.source);
    AddRuntimeScript(source.scripts, options.runtimeScript);
    fs::create_directories(options.out);

    PublishReport report;
    // From here on an exception destroys `tree`, which removes whatever has been staged.
    StagingTree tree(options.out, options.resourceVersion);
    ScriptPublisher::Publish(source.scripts, options.cipher, tree);
    // The count includes the runtime script, whether it came from the source folder or was added
    // above.
    report.scripts = source.scripts.size();
    for (const SourceGroup& list : source.dataLists) {
        PackedListPublisher::PublishData(list, tree);
        report.dataFiles += list.files.size();
    }
    for (const SourceGroup& list : source.imageLists) {
        PackedListPublisher::PublishImages(list, tree);
        report.imageFiles += list.files.size();
    }
    AssetPublisher::Publish(source, options.resourceVersion, tree);
    report.archives = source.archives.size();
    // Packaged archives count along with the loose ones: two loose archives and a pack of three
    // give 5.
    for (const SourcePackage& package : source.packages) report.archives += package.archives.size();
    report.packages = source.packages.size();

    // Merging must precede Commit, because an unreadable map throws here while the served folder
    // is still the old one.
    const ServerMaps maps = MergeMaps(options);
    tree.Commit();
    WriteMaps(options, maps);
    return report;
}

}  // namespace quarnel::publish
