/*
 * Forwards sprite lookups to one process-wide function that Set replaces; while that function is
 * empty, Find returns null instead of calling it.
 */
#include "ui/AtlasSprites.h"

namespace quarnel {
namespace {

AtlasSprites::Lookup& CurrentLookup() {
    static AtlasSprites::Lookup lookup;
    return lookup;
}

}  // namespace

void AtlasSprites::Set(Lookup lookup) { CurrentLookup() = std::move(lookup); }

platform::SpritePtr AtlasSprites::Find(const std::string& atlasName, const std::string& spriteName) {
    const Lookup& lookup = CurrentLookup();
    return lookup ? lookup(atlasName, spriteName) : nullptr;
}

}  // namespace quarnel
