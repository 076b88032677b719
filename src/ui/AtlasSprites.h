#pragma once

#include "platform/ui/Sprite.h"

#include <functional>
#include <string>

namespace quarnel {

// Sprites by atlas name and sprite name, from whoever owns the atlases (set
// at start-up by the script surface, which reaches the atlas manager); until
// then, or when the atlas lacks the sprite, a lookup finds nothing.
class AtlasSprites {
public:
    using Lookup = std::function<platform::SpritePtr(const std::string& atlasName, const std::string& spriteName)>;

    static void Set(Lookup lookup);
    // Null when missing.
    static platform::SpritePtr Find(const std::string& atlasName, const std::string& spriteName);
};

}  // namespace quarnel
