#pragma once

#include "platform/assets/AssetLoadRequest.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::platform {

class ZipReader;

// An opened asset archive: a ZIP whose entries are asset files, each found by
// its names (AssetNamesOf; the first entry to claim a name keeps it) and
// loaded as its kind (AssetDecoder). An asset is loaded once and owned by the
// archive until the archive is unloaded. Main thread only; background loads
// read and decode on the engine's background thread and complete here.
class AssetArchive : public std::enable_shared_from_this<AssetArchive> {
public:
    // Throw IoError when the file cannot be read, FormatError when the bytes
    // are not a whole ZIP archive.
    static std::shared_ptr<AssetArchive> LoadFromFile(const std::filesystem::path& file);
    static std::shared_ptr<AssetArchive> LoadFromMemory(std::vector<std::uint8_t> bytes);

    AssetArchive(const AssetArchive&) = delete;
    AssetArchive& operator=(const AssetArchive&) = delete;
    ~AssetArchive();

    bool isOpen() const { return reader_ != nullptr; }
    // Each asset's own name, in archive order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const;

    // The asset, loaded now if it was not yet; nullptr when the archive is
    // closed, has no such asset, or the file does not load (logged).
    Object* LoadAsset(const std::string& name);
    // The same in the background; a closed archive or an unknown name
    // completes at once with nothing.
    AssetLoadRequestPtr LoadAssetAsync(const std::string& name);
    // Every asset not loaded yet, in the background; the request names them all.
    AssetLoadRequestPtr LoadAllAssetsAsync();

    // Closes the archive. Its loaded assets are destroyed when
    // `unloadAllLoadedObjects` is true, otherwise kept by the engine
    // (LoadedAssets). Background loads still running complete with nothing.
    void Unload(bool unloadAllLoadedObjects);

private:
    // One background load's outcome for one entry: the asset, or why not.
    struct Loaded {
        std::size_t entry = 0;
        std::shared_ptr<Object> asset;
        std::string error;
    };

    explicit AssetArchive(std::shared_ptr<ZipReader> reader);
    std::optional<std::size_t> EntryOf(const std::string& name) const;
    static Loaded Read(const ZipReader& reader, std::size_t entry);
    AssetLoadRequestPtr LoadInBackground(std::vector<std::size_t> entries);
    // Keeps a freshly loaded asset unless the entry has one already; returns
    // the entry's asset.
    Object* Adopt(Loaded loaded);

    std::shared_ptr<ZipReader> reader_;
    std::vector<std::string> paths_;
    std::map<std::string, std::size_t> entryOfName_;
    std::vector<std::shared_ptr<Object>> loaded_;
};

}  // namespace quarnel::platform
