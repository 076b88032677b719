/*
 * Turns a delivered atlas asset into a two-level table of sprites. A new request clears the flag
 * but leaves the old table answering until delivery, when the callback replaces it. Lookups only
 * read the table, and an unknown name yields null.
 */
#include "resource/NeritAtlasManager.h"

#include "platform/core/Error.h"
#include "resource/NeritResourceManager.h"

namespace quarnel {

void NeritAtlasManager::Initialize() {
    initialized = false;
    NeritResourceManager::Load(kAssetName, kLockName, &NeritAtlasManager::LoadAtlasCallback, std::any{});
}

void NeritAtlasManager::LoadAtlasCallback(const std::string& assetName, platform::Object* asset, const std::any&) {
    // Set before the checks, so an empty delivery also counts as delivered, with nothing in the
    // table.
    initialized = true;
    instance = nullptr;
    spriteTable.clear();
    if (!asset) return;
    auto* atlas = dynamic_cast<platform::AtlasAsset*>(asset);
    if (!atlas) throw platform::FormatError("\"" + assetName + "\" is not an atlas");
    instance = atlas;
    for (std::size_t i = 0; i < atlas->atlasNames.size() && i < atlas->sprites.size(); ++i) {
        const platform::SpritePtr& sprite = atlas->sprites[i];
        if (!sprite) continue;
        spriteTable[atlas->atlasNames[i]].emplace(sprite->name(), sprite);
    }
}

platform::Sprite* NeritAtlasManager::Get(const std::string& atlasName, const std::string& spriteName) {
    // The plain pointer does not keep the sprite alive, and a rebuild clears the table; use Find
    // to hold on to one.
    return Find(atlasName, spriteName).get();
}

platform::SpritePtr NeritAtlasManager::Find(const std::string& atlasName, const std::string& spriteName) {
    auto atlas = spriteTable.find(atlasName);
    if (atlas == spriteTable.end()) return nullptr;
    auto sprite = atlas->second.find(spriteName);
    return sprite == atlas->second.end() ? nullptr : sprite->second;
}

}  // namespace quarnel
