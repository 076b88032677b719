/*
 * Finds textures by name, caches them and lets go of those that no use holds. GetJpg and SetPng
 * try the cache, then the archive index that Init built, then the local asset loader; the other
 * cached lookups skip the index. A hit is counted for the caller's use type, and UI uses add to
 * one cost total. Nothing is evicted by a lookup: that happens when a use is dropped or when
 * CheckTextureCost is called. All state sits in a single static Store, which Reset empties.
 */
#include "resource/TextureManager.h"

#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/ui/RawImage.h"
#include "resource/NeritResourceManager.h"
#include "runtime/DeviceInfo.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::FilterMode;
using platform::Log;
using platform::Texture2D;
using platform::Texture2DPtr;
using ImageInfo = TextureManager::ImageInfo;

// The archive file of one kind kept open between requests.
struct OpenArchive {
    // The file `stream` has open; empty while none is.
    fs::path path;
    std::ifstream stream;

    // Reopens only when another file is asked for, so a run of records from one archive costs a
    // single open. The read position is left where the last read ended.
    std::istream& Of(const fs::path& file) {
        if (!stream.is_open() || path != file) {
            Close();
            stream.open(file, std::ios::binary);
            if (!stream) throw platform::IoError("cannot read " + file.string());
            // Set after the open has succeeded: a failed open leaves the path empty, and the next
            // call tries again.
            path = file;
        }
        return stream;
    }
    void Close() {
        if (stream.is_open()) stream.close();
        // Outside the condition because a failed open leaves failbit set on a stream that is not
        // open.
        stream.clear();
        path.clear();
    }
};

struct Store {
    std::map<std::string, ImageInfo> jpgInfos, bmpInfos, pngInfos;
    // Inserting into an unordered_map does not move its elements, so the TextureAsset pointers
    // used below stay valid until their own entry is erased.
    std::unordered_map<std::string, TextureAsset> textureAssetDic;
    std::map<std::string, std::shared_ptr<SimpleBmpData>> simpleTextureDatas;
    // Export names of pages already written; DrawSimpleBmp passes it on so that later draws skip
    // them.
    std::set<std::string> bmpImages;
    OpenArchive jpgStream, pngStream;
    int maxAssetSize = TextureManager::maxAssetSize_S;
    std::int64_t totalUICost = 0;
};

Store& S() {
    static Store store;
    return store;
}

double Now() { return platform::Time::realtimeSinceStartup(); }

TextureAsset* Cached(const std::string& name) {
    auto found = S().textureAssetDic.find(name);
    return found == S().textureAssetDic.end() ? nullptr : &found->second;
}

TextureAsset& Cache(const std::string& name, Texture2DPtr texture) {
    return S().textureAssetDic.insert_or_assign(name, TextureAsset(name, std::move(texture))).first->second;
}

const ImageInfo* Entry(const std::map<std::string, ImageInfo>& infos, const std::string& name) {
    auto found = infos.find(name);
    return found == infos.end() ? nullptr : &found->second;
}

// A corrupt record is the caller's error; the store logs what it was.
Texture2DPtr ReadRecord(OpenArchive& archive, const ImageInfo& info, FilterMode filter) {
    try {
        return ImageArchive::ReadRecord(archive.Of(info.filePath), info, filter);
    } catch (const platform::Error& failure) {
        Log::Error("Read Texture " + info.name + " Fail !! " + failure.what());
        // Closing drops the stream along with its error state, so the next request opens the
        // archive afresh.
        archive.Close();
        throw;
    }
}

// The local asset load's answer: called before LoadLocalAsset returns, and
// only when it found something. A texture is copied, so the cache owns its
// textures whatever becomes of the archive that held the asset.
struct LocalLoad {
    bool answered = false;
    Texture2DPtr texture;
};

LocalLoad LoadLocal(const std::string& name) {
    LocalLoad load;
    NeritResourceManager::LoadLocalAsset(name, "", [&load](const std::string&, platform::Object* asset, const std::any&) {
        load.answered = true;
        // An asset that is no texture leaves `texture` empty with `answered` set, which the
        // callback methods report as a failure; with no answer they stay silent.
        if (auto* texture = dynamic_cast<Texture2D*>(asset)) load.texture = std::make_shared<Texture2D>(*texture);
    }, std::any{});
    return load;
}

// The cached asset, else the local asset load's texture, cached under
// `name` unless an asset of that name appeared meanwhile. `answered` is
// false when the loader found nothing at all.
struct Lookup {
    TextureAsset* asset = nullptr;
    bool answered = false;
};

Lookup CachedOrLoaded(const std::string& name) {
    if (TextureAsset* asset = Cached(name)) return {asset, true};
    LocalLoad load = LoadLocal(name);
    if (!load.texture) return {nullptr, load.answered};
    // Looks again because Cache would overwrite an asset that appeared during the load without
    // disposing of it, leaving its UI cost in the total.
    TextureAsset* appeared = Cached(name);
    return {appeared ? appeared : &Cache(name, std::move(load.texture)), true};
}

// A widget that showed a texture cached under another name leaves that
// asset's widgets before it shows this one.
void SetTexture(TextureAsset& asset, ETextureUseType useType, platform::RawImage& refImage) {
    // The previous asset is found by the name its texture carries. When that name is this asset's
    // own, the widget stays on the list and ShowOn does not add it again.
    if (const Texture2DPtr& shown = refImage.texture(); shown && shown->name() != asset.name) {
        if (TextureAsset* previous = Cached(shown->name())) previous->Forget(refImage);
    }
    asset.ShowOn(refImage, useType, Now(), S().totalUICost);
}

// A name starting with a small 'l' is upper-cased whole: "l01_a" becomes "L01_A", while "a01_l"
// stays. Only ASCII letters change, whatever the locale. GetBmp and SetPng cache under the result,
// and UnUesTestureAsset takes names as given, so a release must pass the upper-case form.
std::string UpperCaseNameRule(std::string name) {
    if (name.starts_with('l')) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
    }
    return name;
}

void ReadIndexes(const char* folderName, const char* extension, std::map<std::string, ImageInfo>& infos) {
    const fs::path folder = NeritResourceManager::GetResourcePackedLocalPath(folderName);
    try {
        std::vector<fs::path> files;
        std::error_code error;
        // A folder that is missing leaves the index as it was, without a log entry.
        if (!fs::is_directory(folder, error)) return;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
        }
        // Directory order is unspecified. Sorting makes duplicates come out the same on each run:
        // the later file wins, so a name in both a.jmg and b.jmg is read from b.jmg.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            ImageArchive::ReadIndex(file, [&infos](ImageInfo info) { infos.insert_or_assign(info.name, std::move(info)); });
        }
    } catch (...) {
        // The failure skips the remaining archives of this kind but keeps the entries already
        // read, and Init carries on.
        Log::Error(platform::CurrentErrorText());
    }
}

// Skips names that are no longer cached or still have a use, so callers may pass candidates
// without checking them first.
void DisposeUnused(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto found = S().textureAssetDic.find(name);
        if (found == S().textureAssetDic.end() || !found->second.CanRemove()) continue;
        // Dispose comes before the erase, as erasing alone would not take the texture off the
        // widgets that show it.
        found->second.Dispose(S().totalUICost);
        S().textureAssetDic.erase(found);
    }
}

}  // namespace

void TextureManager::Init() {
    ReadIndexes(JMG_PACKEDNAME, ".jmg", S().jpgInfos);
    ReadIndexes(PMG_PACKEDNAME, ".pmg", S().pngInfos);
    Log::Warning("Load jpgInfos Counts " + std::to_string(S().jpgInfos.size()));
    Log::Warning("Load bmpInfos Counts " + std::to_string(S().bmpInfos.size()));
    Log::Warning("Load pngInfos Counts " + std::to_string(S().pngInfos.size()));
    S().maxAssetSize = GetAssetSize();
}

// Closes the archive streams and nothing else: the indexes and cached textures stay, and the next
// record read opens its archive again.
void TextureManager::Clear() {
    S().jpgStream.Close();
    S().pngStream.Close();
}

void TextureManager::Reset() {
    Clear();
    // Assets are disposed of before the map is cleared so that widgets let go of their textures.
    for (auto& [name, asset] : S().textureAssetDic) asset.Dispose(S().totalUICost);
    S().textureAssetDic.clear();
    S().jpgInfos.clear();
    S().bmpInfos.clear();
    S().pngInfos.clear();
    S().simpleTextureDatas.clear();
    S().bmpImages.clear();
    // The small limit holds until Init asks for the device's level again.
    S().maxAssetSize = maxAssetSize_S;
    S().totalUICost = 0;
}

int TextureManager::GetAssetSize() {
    switch (DeviceInfo::GetGraphicsMemoryLv()) {
    case DeviceInfo::Level::MIDDLE: return maxAssetSize_M;
    case DeviceInfo::Level::HIGH: return maxAssetSize_L;
    default: return maxAssetSize_S;
    }
}

// The loader is tried just for names absent from the index. An indexed record that cannot be read
// throws out of ReadRecord instead of falling back to it.
Texture2D* TextureManager::GetJpg(ETextureUseType useType, const std::string& name) {
    TextureAsset* asset = Cached(name);
    if (!asset) {
        if (const ImageInfo* info = Entry(S().jpgInfos, name)) {
            asset = &Cache(name, ReadRecord(S().jpgStream, *info, FilterMode::Point));
        } else if (LocalLoad load = LoadLocal(name); load.texture) {
            asset = &Cache(name, std::move(load.texture));
        }
    }
    if (!asset) {
        Log::Error("Get Jpg Fail !! " + name + " Not Found");
        return nullptr;
    }
    // The cache keeps ownership of the returned texture. The use counted here holds it until that
    // use is dropped, by the caller, ClearUseType or CheckTextureCost, or until Reset.
    return asset->GetTexture(useType, Now(), S().totalUICost);
}

Texture2D* TextureManager::GetBmp(ETextureUseType useType, std::string name) {
    name = UpperCaseNameRule(std::move(name));
    TextureAsset* asset = CachedOrLoaded(name).asset;
    if (!asset) {
        Log::Error("Get Bmp Fail !! " + name + " Not Found");
        return nullptr;
    }
    return asset->GetTexture(useType, Now(), S().totalUICost);
}

void TextureManager::GetBmpByCallBack(ETextureUseType useType, const std::string& name, const TextureCallback& callback) {
    const Lookup found = CachedOrLoaded(name);
    // No answer from the loader means no callback either, so a caller must not wait for one.
    if (!found.answered) return;
    if (!found.asset) {
        Log::Error("Get Bmp Fail !! " + name + " Not Found");
        callback(nullptr);
        return;
    }
    callback(found.asset->GetTexture(useType, Now(), S().totalUICost));
}

void TextureManager::SetPng(ETextureUseType useType, std::string name, platform::RawImage* rawImage) {
    if (!rawImage) return;
    name = UpperCaseNameRule(std::move(name));
    TextureAsset* asset = Cached(name);
    if (!asset) {
        if (const ImageInfo* info = Entry(S().pngInfos, name)) {
            // The filter is settled by the request that loads the texture; later requests share
            // the cached one as it is, whatever their use type.
            const FilterMode filter = useType == ETextureUseType::UI ? FilterMode::Trilinear : FilterMode::Point;
            asset = &Cache(name, ReadRecord(S().pngStream, *info, filter));
        } else if (LocalLoad load = LoadLocal(name); load.texture) {
            asset = &Cache(name, std::move(load.texture));
        }
    }
    if (!asset) {
        Log::Error("Get Png Fail !! " + name + " Not Found");
        return;
    }
    SetTexture(*asset, useType, *rawImage);
}

void TextureManager::SetPngByCallBack(ETextureUseType useType, const std::string& name, platform::RawImage* rawImage,
                                      const DoneCallback& callback) {
    if (!rawImage) {
        callback(false);
        return;
    }
    const Lookup found = CachedOrLoaded(name);
    if (!found.answered) return;
    if (!found.asset) {
        Log::Error("Get Png Fail !! " + name + " Not Found");
        callback(false);
        return;
    }
    SetTexture(*found.asset, useType, *rawImage);
    callback(true);
}

// Leaves the cache alone: the texture goes straight to the callback and is counted for no use, so
// the cost total and the eviction do not see it.
void TextureManager::GetPngSingleTexture(const std::string& name, const SingleTextureCallback& callback) {
    if (const ImageInfo* info = Entry(S().pngInfos, name)) {
        callback(ReadRecord(S().pngStream, *info, FilterMode::Trilinear));
        return;
    }
    LocalLoad load = LoadLocal(name);
    if (!load.answered) return;
    // After this entry the callback still runs, with a null texture.
    if (!load.texture) Log::Error("Get Png Fail !! " + name + " Not Found");
    callback(std::move(load.texture));
}

// Drops a single use. An asset held for UI and for another use gives back its UI cost but stays
// cached; it is disposed of once no use is left.
void TextureManager::UnUesTestureAsset(const std::string& texName, ETextureUseType useType) {
    TextureAsset* asset = Cached(texName);
    if (!asset) return;
    asset->UnUse(useType, S().totalUICost);
    DisposeUnused({texName});
}

void TextureManager::ClearUseType(ETextureUseType useType) {
    std::vector<std::string> unused;
    for (auto& [name, asset] : S().textureAssetDic) {
        asset.UnUse(useType, S().totalUICost);
        // Names are gathered first because erasing inside the loop would invalidate its iterator.
        if (asset.CanRemove()) unused.push_back(name);
    }
    DisposeUnused(unused);
}

// Drops UI textures, least recently requested first, until the total is below the limit. Cost and
// limit are compared in pixels. With a limit of 100 and hidden UI-only assets costing 60, 50 and
// 30 from oldest to newest, the total of 140 falls to 80 after the first, and the other two stay.
void TextureManager::CheckTextureCost() {
    if (S().totalUICost < S().maxAssetSize) return;
    std::vector<const TextureAsset*> byAge;
    for (const auto& [name, asset] : S().textureAssetDic) byAge.push_back(&asset);
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const TextureAsset* a, const TextureAsset* b) { return a->verTime < b->verTime; });
    std::vector<std::string> names;
    // Copies the names, since UnUesTestureAsset destroys assets and would leave pointers in
    // `byAge` dangling.
    for (const TextureAsset* asset : byAge) names.push_back(asset->name);
    for (const std::string& name : names) {
        if (S().totalUICost < S().maxAssetSize) break;
        const TextureAsset* asset = Cached(name);
        // An asset with a further use is passed over because dropping its UI use would lower the
        // total without releasing the texture. One still on an active widget is kept even if the
        // total then stays over the limit.
        if (!asset || !asset->IsUIOnly() || asset->IsShown()) continue;
        UnUesTestureAsset(name, ETextureUseType::UI);
        Log::Info("UnUse : " + name);
    }
}

// Finds only what LoadSimpleBmp has stored under this exact name. The use type has no effect, as
// page images are not counted in the cost.
std::shared_ptr<SimpleBmpData> TextureManager::GetSimpleBmpData(ETextureUseType, const std::string& name) {
    auto found = S().simpleTextureDatas.find(name);
    if (found != S().simpleTextureDatas.end()) return found->second;
    Log::Error("Get BmpData Fail !! " + name + " Not Found");
    return nullptr;
}

std::shared_ptr<SimpleBmpData> TextureManager::LoadSimpleBmp(const std::string& name, std::span<const std::uint8_t> bytes) {
    // Parse throws before the map is touched, so bad bytes leave an earlier image of that name in
    // place. Replacing an image does not disturb callers that still share the old one.
    auto data = std::make_shared<SimpleBmpData>(SimpleBmpData::Parse(name, bytes));
    S().simpleTextureDatas.insert_or_assign(name, data);
    return data;
}

void TextureManager::DrawSimpleBmp(Texture2D& tex, const SimpleBmpData* bmpData, int start, int page) {
    if (!bmpData) return;
    // Exports all pages, not just the one drawn, and a failure here throws before `tex` is
    // changed.
    bmpData->ExportPages(platform::Application::dataPath() / "Texture", page, S().bmpImages);
    DrawTexture(tex, bmpData->DecodePage(start, page));
}

void TextureManager::DrawTexture(Texture2D& tex, std::span<const std::uint8_t> rawData) {
    tex.LoadRawTextureData(rawData);
    tex.Apply();
}

// These accessors return references into the live store, not copies, so Init, evictions and Reset
// change what a caller sees through them.
const std::map<std::string, ImageInfo>& TextureManager::jpgInfos() { return S().jpgInfos; }
const std::map<std::string, ImageInfo>& TextureManager::bmpInfos() { return S().bmpInfos; }
const std::map<std::string, ImageInfo>& TextureManager::pngInfos() { return S().pngInfos; }
const std::unordered_map<std::string, TextureAsset>& TextureManager::textureAssetDic() { return S().textureAssetDic; }
int TextureManager::maxAssetSize() { return S().maxAssetSize; }
std::int64_t TextureManager::totalUICost() { return S().totalUICost; }

}  // namespace quarnel
