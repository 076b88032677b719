#pragma once

#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"
#include "resource/ETextureUseType.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quarnel {
namespace platform {
class RawImage;
}

// One texture of the legacy image store's cache, with the uses it is counted
// for and the raw-image widgets it was put on. The interface's running cost
// is the store's: operations that change the UI use adjust `totalUICost`.
class TextureAsset {
public:
    TextureAsset(std::string name, platform::Texture2DPtr texture);

    std::int64_t assetCost = 0;
    platform::Texture2DPtr texture;
    std::set<ETextureUseType> users;
    std::vector<platform::Ref<platform::RawImage>> refs;
    double verTime = 0;
    std::string name;

    bool CanRemove() const { return users.empty(); }
    bool IsUIOnly() const { return users.size() == 1 && users.contains(ETextureUseType::UI); }
    // True when a widget it was put on still exists, still shows this
    // texture and sits on an object active in the scene. (A widget moved on
    // to a texture from an archive record keeps its place in `refs`, since
    // such textures carry no name; it no longer counts.)
    bool IsShown() const;

    // Counts `useType` (once) and marks the asset used at `now`.
    platform::Texture2D* GetTexture(ETextureUseType useType, double now, std::int64_t& totalUICost);
    // GetTexture, then shows the texture on `widget` and remembers it.
    void ShowOn(platform::RawImage& widget, ETextureUseType useType, double now, std::int64_t& totalUICost);
    void Forget(const platform::RawImage& widget);
    void UnUse(ETextureUseType useType, std::int64_t& totalUICost);
    // Drops every use, takes the texture off every widget still showing it
    // and releases it.
    void Dispose(std::int64_t& totalUICost);

private:
    void AddUse(ETextureUseType useType, std::int64_t& totalUICost);
};

}  // namespace quarnel
