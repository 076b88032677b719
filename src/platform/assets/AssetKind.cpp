/*
 * Tells an asset's kind and names from its file name alone, without opening the file. AssetKindOf
 * and AssetNamesOf both drop the folders and look the rest up in one suffix table, so kind and
 * name agree on which extension was recognised. A file name that matches no row is of the text
 * kind.
 */
#include "platform/assets/AssetKind.h"

#include <algorithm>
#include <cctype>

namespace quarnel::platform {
namespace {

struct KindSuffix {
    std::string_view suffix;
    AssetKind kind;
};

// SuffixOf takes the first row that matches. No suffix here ends with another one, so the order
// does not matter; a new row that breaks this must put the longer suffix first.
constexpr KindSuffix kKindSuffixes[] = {
    {".prefab.json", AssetKind::ObjectTemplate},
    {".atlas", AssetKind::Atlas},
    {".particle", AssetKind::ParticleEffect},
    {".png", AssetKind::Texture},
    {".jpg", AssetKind::Texture},
    {".jpeg", AssetKind::Texture},
    {".wav", AssetKind::AudioClip},
    {".ogg", AssetKind::AudioClip},
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // Without this test the subtraction below would step in front of the text's beginning.
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which a plain char may hold
                          // for bytes outside ASCII.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

const KindSuffix* SuffixOf(std::string_view fileName) {
    for (const KindSuffix& entry : kKindSuffixes) {
        // The strict comparison demands at least one character before the suffix. A file called
        // just ".png" therefore matches no row, and no asset gets an empty name by removing its
        // suffix.
        if (fileName.size() > entry.suffix.size() && EndsWithIgnoringCase(fileName, entry.suffix)) return &entry;
    }
    return nullptr;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A leading dot starts a name, not an extension.
std::string_view WithoutLastExtension(std::string_view fileName) {
    // "hero.prefab.json" gives "hero.prefab", while "notes" and ".notes" stay whole.
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

AssetKind AssetKindOf(std::string_view fileName) {
    const KindSuffix* suffix = SuffixOf(FileNameOf(fileName));
    return suffix ? suffix->kind : AssetKind::Text;
}

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Texture: return "texture";
    case AssetKind::ObjectTemplate: return "object template";
    case AssetKind::AudioClip: return "audio clip";
    case AssetKind::Atlas: return "atlas";
    case AssetKind::ParticleEffect: return "particle effect";
    case AssetKind::Text: return "text";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

std::vector<std::string> AssetNamesOf(std::string_view path) {
    const std::string_view fileName = FileNameOf(path);
    const KindSuffix* suffix = SuffixOf(fileName);
    const std::string_view last = WithoutLastExtension(fileName);
    std::vector<std::string> names;
    if (suffix) names.emplace_back(fileName.substr(0, fileName.size() - suffix->suffix.size()));
    // The emptiness test guards front() and also covers files without a known suffix: "readme.txt"
    // gives "readme". "hero.png" gives "hero" both ways and is listed once; "hero.prefab.json"
    // gives "hero", then "hero.prefab".
    if (names.empty() || names.front() != last) names.emplace_back(last);
    return names;
}

}  // namespace quarnel::platform
