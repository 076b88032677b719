#pragma once

#include "platform/assets/AtlasAsset.h"
#include "platform/core/Ref.h"

#include <any>
#include <map>
#include <string>

namespace quarnel {

// Answers sprite lookups by (atlas, sprite name) from the authored atlas
// asset "Atlas", loaded through the asset request queue under the lock "UI".
// All state is process-wide; main thread only.
class NeritAtlasManager {
public:
    static constexpr const char* kAssetName = "Atlas";
    static constexpr const char* kLockName = "UI";

    // False until the atlas asset has been delivered.
    static inline bool initialized = false;
    // The delivered asset, or nothing.
    static inline platform::Ref<platform::AtlasAsset> instance;
    // Atlas name -> sprite name -> sprite; the first sprite of a name wins.
    static inline std::map<std::string, std::map<std::string, platform::SpritePtr>> spriteTable;

    // Requests the atlas asset anew; the table is rebuilt when it arrives.
    static void Initialize();
    // Rebuilds the table from `asset`. Throws FormatError when the asset is
    // not an atlas (the queue logs it as a callback error).
    static void LoadAtlasCallback(const std::string& assetName, platform::Object* asset, const std::any& parameters);
    // The sprite, or nullptr.
    static platform::Sprite* Get(const std::string& atlasName, const std::string& spriteName);
    // The same, shared with the table.
    static platform::SpritePtr Find(const std::string& atlasName, const std::string& spriteName);
};

}  // namespace quarnel
