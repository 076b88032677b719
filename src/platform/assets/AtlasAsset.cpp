/*
 * Builds an atlas asset from its JSON description, cutting every listed sprite out of its atlas's
 * picture. FromDescription walks the atlases in order, gets each texture through one Pictures
 * cache and hands each entry to CutSprite. The small readers above check the JSON's shape and put
 * the place, such as "atlases[0].sprites[2]", into their errors. The first error ends the work by
 * exception, so a partly filled asset is not returned.
 */
#include "platform/assets/AtlasAsset.h"

#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

#include <map>

namespace quarnel::platform {
namespace {

const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
    // A value that is not an object is treated like an object lacking the key, so both end in the
    // same error. The result refers into the caller's JSON, which must outlive it.
    auto found = object.is_object() ? object.find(key) : object.end();
    if (found == object.end()) throw FormatError(where + ": missing \"" + key + "\"");
    return *found;
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& where) {
    const nlohmann::json& value = Member(object, key, where);
    if (!value.is_string()) throw FormatError(where + ": \"" + key + "\" must be a string");
    return value.get<std::string>();
}

std::vector<float> Numbers(const nlohmann::json& value, std::size_t count, const std::string& where) {
    if (!value.is_array() || value.size() != count) {
        throw FormatError(where + " must be " + std::to_string(count) + " numbers");
    }
    std::vector<float> numbers;
    for (const nlohmann::json& n : value) {
        // Integers and fractions both pass, and get<float>() converts them.
        if (!n.is_number()) throw FormatError(where + " must be " + std::to_string(count) + " numbers");
        numbers.push_back(n.get<float>());
    }
    return numbers;
}

// Each picture is decoded once however many sprites it holds.
class Pictures {
public:
    explicit Pictures(const AtlasAsset::FileReader& readFile) : readFile_(readFile) {}

    Texture2DPtr Get(const std::string& path) {
        // The slot is created empty before loading and filled through this reference. The key is
        // the path exactly as written, so two spellings of one path are two pictures.
        Texture2DPtr& texture = loaded_[path];
        if (texture) return texture;
        if (!readFile_) throw FormatError("no archive to read " + path + " from");
        texture = std::make_shared<Texture2D>(1, 1);
        if (!texture->LoadImage(readFile_(path))) throw FormatError(path + " is not a PNG or JPEG picture");
        texture->setName(path);
        return texture;
    }

private:
    // Held by reference, so the reader must outlive this cache. In FromDescription it does, since
    // the cache is a local there.
    const AtlasAsset::FileReader& readFile_;
    std::map<std::string, Texture2DPtr> loaded_;
};

SpritePtr CutSprite(const nlohmann::json& entry, const Texture2DPtr& texture, const std::string& where) {
    const std::string name = Text(entry, "name", where);
    const std::vector<float> r = Numbers(Member(entry, "rect", where), 4, where + " \"rect\"");
    Vector4 border;
    // Without a "border" the default Vector4 is passed on; one that is present must have exactly
    // four numbers.
    if (auto found = entry.find("border"); found != entry.end()) {
        const std::vector<float> b = Numbers(*found, 4, where + " \"border\"");
        border = {b[0], b[1], b[2], b[3]};
    }
    // The description measures from the picture's top, the sprite from its bottom. In a picture
    // 256 high, the rect [10, 20, 30, 40] gets the vertical origin 256 - 20 - 40 = 196; x, width
    // and height stay as they are.
    const Rect fromBottom{r[0], static_cast<float>(texture->height()) - r[1] - r[3], r[2], r[3]};
    try {
        return std::make_shared<Sprite>(name, texture, fromBottom, border);
    } catch (const ArgumentError& e) {
        // A rectangle or border that Sprite refuses is bad file data here, so its ArgumentError
        // becomes a FormatError naming the entry.
        throw FormatError(where + " \"" + name + "\": " + e.what());
    }
}

}  // namespace

std::shared_ptr<AtlasAsset> AtlasAsset::FromDescription(std::string name, const nlohmann::json& description,
                                                        const FileReader& readFile) {
    const nlohmann::json& atlases = Member(description, "atlases", "atlas description");
    if (!atlases.is_array()) throw FormatError("atlas description: \"atlases\" must be an array");
    auto asset = std::make_shared<AtlasAsset>(std::move(name));
    // One cache serves the whole description, so atlases that name the same picture path share one
    // texture.
    Pictures pictures(readFile);
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        const std::string where = "atlases[" + std::to_string(a) + "]";
        const std::string atlasName = Text(atlases[a], "name", where);
        // The picture is loaded before the sprites are looked at, so an atlas with an empty sprite
        // list still needs a picture that loads.
        const Texture2DPtr texture = pictures.Get(Text(atlases[a], "texture", where));
        const nlohmann::json& sprites = Member(atlases[a], "sprites", where);
        if (!sprites.is_array()) throw FormatError(where + ": \"sprites\" must be an array");
        for (std::size_t s = 0; s < sprites.size(); ++s) {
            asset->Add(atlasName, CutSprite(sprites[s], texture, where + ".sprites[" + std::to_string(s) + "]"));
        }
    }
    return asset;
}

// Both lists grow together, which keeps their indices paired. Code that edits the public lists
// directly has to do the same.
void AtlasAsset::Add(const std::string& atlasName, SpritePtr sprite) {
    atlasNames.push_back(atlasName);
    sprites.push_back(std::move(sprite));
}

}  // namespace quarnel::platform
