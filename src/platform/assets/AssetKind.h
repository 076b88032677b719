#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// What an asset file loads as, told by its extension (case-insensitive):
// ".png", ".jpg", ".jpeg" a texture, ".prefab.json" an object template,
// ".wav", ".ogg" an audio clip, ".atlas" an atlas (AtlasAsset), ".particle"
// a particle effect (an object template holding particle systems), anything
// else a text asset. The atlas and effect files are JSON under one extension,
// so that the resource lists' key (the file name without its last extension)
// is the asset's own name. New kinds are new rows of the extension table and
// new cases of AssetDecoder.
enum class AssetKind { Texture, ObjectTemplate, AudioClip, Atlas, ParticleEffect, Text };

AssetKind AssetKindOf(std::string_view fileName);
// A kind's name in listings: "texture", "audio clip", ...
std::string_view AssetKindName(AssetKind kind);

// The names an asset file answers to, first the asset's own: its file name
// without the kind's extension ("hero" for "ui/hero.prefab.json"), then, when
// that differs, without the last extension only ("hero.prefab", the key the
// resource lists give it).
std::vector<std::string> AssetNamesOf(std::string_view path);

}  // namespace quarnel::platform
