/*
 * Opens a ZIP of assets, maps names to entry numbers and loads entries on demand. An entry number
 * indexes both paths_ and loaded_, so the two keep the same length for the archive's life. Read
 * does the decoding without touching archive state, which lets it run on either thread; Adopt then
 * stores the result on the main thread. Unload drops the reader, and a null reader is what marks
 * the archive closed.
 */
#include "platform/assets/AssetArchive.h"

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/ZipReader.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/BackgroundJobs.h"

#include <algorithm>

namespace quarnel::platform {

std::shared_ptr<AssetArchive> AssetArchive::LoadFromFile(const std::filesystem::path& file) {
    return std::shared_ptr<AssetArchive>(new AssetArchive(ZipReader::OpenFile(file)));
}

std::shared_ptr<AssetArchive> AssetArchive::LoadFromMemory(std::vector<std::uint8_t> bytes) {
    return std::shared_ptr<AssetArchive>(new AssetArchive(ZipReader::OpenBytes(std::move(bytes))));
}

AssetArchive::AssetArchive(std::shared_ptr<ZipReader> reader)
    : reader_(std::move(reader)), paths_(reader_->entries()), loaded_(paths_.size()) {
    for (std::size_t entry = 0; entry < paths_.size(); ++entry) {
        // emplace does not replace an existing key, which is how the first entry to claim a name
        // keeps it.
        for (std::string& name : AssetNamesOf(paths_[entry])) entryOfName_.emplace(std::move(name), entry);
    }
}

AssetArchive::~AssetArchive() = default;

std::vector<std::string> AssetArchive::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const std::string& path : paths_) names.push_back(AssetNamesOf(path).front());
    return names;
}

bool AssetArchive::Contains(const std::string& name) const { return EntryOf(name).has_value(); }

std::optional<std::size_t> AssetArchive::EntryOf(const std::string& name) const {
    auto found = entryOfName_.find(name);
    if (found == entryOfName_.end()) return std::nullopt;
    return found->second;
}

AssetArchive::Loaded AssetArchive::Read(const ZipReader& reader, std::size_t entry) {
    Loaded loaded;
    loaded.entry = entry;
    try {
        // Lets the decoder fetch another file of the archive by its exact entry path. A missing
        // one throws and ends up in this entry's error.
        const auto readSibling = [&reader](std::string_view path) {
            const std::vector<std::string>& paths = reader.entries();
            auto found = std::find(paths.begin(), paths.end(), path);
            if (found == paths.end()) throw FormatError("the archive has no " + std::string(path));
            return reader.Read(static_cast<std::size_t>(found - paths.begin()));
        };
        loaded.asset = AssetDecoder::Decode(reader.entries()[entry], reader.Read(entry), readSibling);
    } catch (...) {
        // Kept as text so that one bad entry does not stop the others in the same job.
        loaded.error = CurrentErrorText();
    }
    return loaded;
}

Object* AssetArchive::Adopt(Loaded loaded) {
    if (!loaded.error.empty()) Log::Error("Asset archive: " + loaded.error);
    std::shared_ptr<Object>& slot = loaded_[loaded.entry];
    // A direct load may have filled the slot while a background job was decoding the same entry.
    // The first asset stays, so pointers already handed out remain valid.
    if (!slot) slot = std::move(loaded.asset);
    return slot.get();
}

Object* AssetArchive::LoadAsset(const std::string& name) {
    const std::optional<std::size_t> entry = EntryOf(name);
    // Names stay mapped after Unload, so a found entry does not mean that the archive is open.
    if (!reader_ || !entry) return nullptr;
    if (loaded_[*entry]) return loaded_[*entry].get();
    return Adopt(Read(*reader_, *entry));
}

AssetLoadRequestPtr AssetArchive::LoadAssetAsync(const std::string& name) {
    const std::optional<std::size_t> entry = EntryOf(name);
    if (!reader_ || !entry) return LoadInBackground({});
    return LoadInBackground({*entry});
}

AssetLoadRequestPtr AssetArchive::LoadAllAssetsAsync() {
    std::vector<std::size_t> entries;
    for (std::size_t entry = 0; reader_ && entry < paths_.size(); ++entry) entries.push_back(entry);
    return LoadInBackground(std::move(entries));
}

// Splits the entries: those already loaded go into the request at once, the rest into one
// background job. Loaded assets therefore come first in the request, whatever the order of
// `entries`. With nothing missing it completes before returning.
AssetLoadRequestPtr AssetArchive::LoadInBackground(std::vector<std::size_t> entries) {
    auto request = std::make_shared<AssetLoadRequest>();
    std::vector<std::size_t> missing;
    for (std::size_t entry : entries) {
        if (loaded_[entry]) {
            request->assets_.emplace_back(loaded_[entry].get());
        } else {
            missing.push_back(entry);
        }
    }
    if (missing.empty()) {
        request->Complete();
        return request;
    }
    // The job shares the reader, so Unload cannot take it away mid-read. The archive is held
    // weakly, so a running job does not keep it alive.
    BackgroundJobs::Current().Queue([reader = reader_, missing = std::move(missing), request,
                                     archive = weak_from_this()]() -> BackgroundJobs::MainThreadWork {
        std::vector<Loaded> results;
        for (std::size_t entry : missing) results.push_back(Read(*reader, entry));
        return [results = std::move(results), request, archive]() mutable {
            std::shared_ptr<AssetArchive> self = archive.lock();
            for (Loaded& loaded : results) {
                // A closed archive takes nothing more; what it loaded stays theirs.
                if (!self || !self->isOpen()) continue;
                // A failed entry is logged by Adopt and adds nothing, unless another load has
                // filled its slot.
                if (Object* asset = self->Adopt(std::move(loaded))) request->assets_.emplace_back(asset);
            }
            request->Complete();
        };
    });
    return request;
}

void AssetArchive::Unload(bool unloadAllLoadedObjects) {
    reader_.reset();
    if (!unloadAllLoadedObjects) {
        LoadedAssets& kept = LoadedAssets::Current();
        for (std::shared_ptr<Object>& asset : loaded_) kept.Keep(std::move(asset));
    }
    // The slots are emptied but their number stays, so entry numbers from EntryOf remain valid
    // indexes.
    loaded_.assign(loaded_.size(), nullptr);
}

}  // namespace quarnel::platform
