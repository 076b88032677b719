#pragma once

#include "platform/render/Texture2D.h"
#include "resource/ETextureUseType.h"
#include "resource/ImageArchive.h"
#include "resource/SimpleBmpData.h"
#include "resource/TextureAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace quarnel {
namespace platform {
class RawImage;
}

// The legacy image store: pictures by name from the .jmg and .pmg archives of
// the local store, else from the resource manager's local asset loading,
// cached and counted per use. Textures used only by the interface are held
// to a budget in pixels chosen by the device's graphics-memory tier; the
// least recently used of them that are not on screen go first. Missing
// pictures are logged and answered with none; archive and file errors reach
// the caller. Process-wide state, main thread only.
class TextureManager {
public:
    using ImageInfo = ImageArchive::ImageInfo;
    using TextureCallback = std::function<void(platform::Texture2D*)>;
    using SingleTextureCallback = std::function<void(platform::Texture2DPtr)>;
    using DoneCallback = std::function<void(bool)>;

    static constexpr const char* PMG_PACKEDNAME = "ETCPmg";
    static constexpr const char* JMG_PACKEDNAME = "ETCJmg";
    static constexpr int maxAssetSize_L = 5242980;
    static constexpr int maxAssetSize_M = 4194404;
    static constexpr int maxAssetSize_S = 3145828;

    // Reads the indexes of every "*.jmg" in ETCJmg and "*.pmg" in ETCPmg (in
    // name order; later entries replace earlier ones) and chooses the budget.
    // A bad archive is logged and ends the reading of its kind.
    static void Init();
    // Closes the open archive files; tables and cache stay.
    static void Clear();
    // Forgets every table, cached texture and page image (a fresh store).
    static void Reset();

    static platform::Texture2D* GetJpg(ETextureUseType useType, const std::string& name);
    static platform::Texture2D* GetBmp(ETextureUseType useType, std::string name);
    static void GetBmpByCallBack(ETextureUseType useType, const std::string& name, const TextureCallback& callback);
    // Puts the picture `name` on `rawImage`, counted for `useType`: the call
    // other widgets use to show legacy images.
    static void SetPng(ETextureUseType useType, std::string name, platform::RawImage* rawImage);
    static void SetPngByCallBack(ETextureUseType useType, const std::string& name, platform::RawImage* rawImage,
                                 const DoneCallback& callback);
    // A new texture that is not cached and carries no use.
    static void GetPngSingleTexture(const std::string& name, const SingleTextureCallback& callback);

    static void UnUesTestureAsset(const std::string& texName, ETextureUseType useType);
    static void ClearUseType(ETextureUseType useType);
    static void CheckTextureCost();
    static int GetAssetSize();

    static std::shared_ptr<SimpleBmpData> GetSimpleBmpData(ETextureUseType useType, const std::string& name);
    // Exports every page below data/Texture/<picture name>/ and draws page
    // `start` into `tex` as RGB 8-8-8. Nothing for no page data.
    static void DrawSimpleBmp(platform::Texture2D& tex, const SimpleBmpData* bmpData, int start, int page);
    static void DrawTexture(platform::Texture2D& tex, std::span<const std::uint8_t> rawData);
    // Reads a BMP file's bytes as page data and caches it under `name`.
    static std::shared_ptr<SimpleBmpData> LoadSimpleBmp(const std::string& name, std::span<const std::uint8_t> bytes);

    static const std::map<std::string, ImageInfo>& jpgInfos();
    static const std::map<std::string, ImageInfo>& bmpInfos();
    static const std::map<std::string, ImageInfo>& pngInfos();
    static const std::unordered_map<std::string, TextureAsset>& textureAssetDic();
    static int maxAssetSize();
    static std::int64_t totalUICost();
};

}  // namespace quarnel
