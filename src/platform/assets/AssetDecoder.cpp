/*
 * Picks a decoder from the kind of the path and turns the bytes into one named asset. The JSON
 * kinds run inside NamingThePath, so a FormatError raised while parsing or building comes out with
 * the file's path in front. Pictures are checked by LoadImage, and sounds go to AudioFileDecoder.
 * Bytes of the text kind are taken as they are. The helpers here keep no state between calls.
 */
#include "platform/assets/AssetDecoder.h"

#include "platform/assets/AssetKind.h"
#include "platform/audio/AudioFileDecoder.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Error.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Texture2D.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quarnel::platform {
namespace {

std::shared_ptr<Object> DecodeTexture(std::string_view path, std::string name,
                                      const std::vector<std::uint8_t>& bytes) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    // LoadImage reports a bad picture by its return value, which becomes the FormatError that
    // callers of Decode expect.
    if (!texture->LoadImage(bytes)) throw FormatError(std::string(path) + " is not a PNG or JPEG picture");
    texture->setName(std::move(name));
    return texture;
}

nlohmann::json ParseJson(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    try {
        // Parser exceptions are turned into FormatError here. NamingThePath catches that type
        // alone, so a raw JSON exception would pass it by.
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string(path) + " is not valid JSON: " + e.what());
    }
}

// Prefixes the file's path to what is wrong inside it.
template <class Build>
std::shared_ptr<Object> NamingThePath(std::string_view path, Build build) {
    // The builder runs at once, inside this call, so the lambdas below may capture their arguments
    // by reference. Exceptions of other types pass through without the path.
    try {
        return build();
    } catch (const FormatError& e) {
        throw FormatError(std::string(path) + ": " + e.what());
    }
}

// Searches depth first and stops at the first match, so a system on a grandchild is enough for the
// whole tree. Absent or non-array "components" and "children" count as empty.
bool HoldsParticleSystem(const nlohmann::json& object) {
    if (auto components = object.find("components"); components != object.end() && components->is_array()) {
        for (const nlohmann::json& component : *components) {
            // The is_object test must come first, because value() throws on anything but a JSON
            // object.
            if (component.is_object() && component.value("type", "") == ParticleSystem::kTypeName) return true;
        }
    }
    if (auto children = object.find("children"); children != object.end() && children->is_array()) {
        for (const nlohmann::json& child : *children) {
            if (child.is_object() && HoldsParticleSystem(child)) return true;
        }
    }
    return false;
}

std::shared_ptr<Object> DecodeTemplate(std::string_view path, std::string name,
                                       const std::vector<std::uint8_t>& bytes) {
    return NamingThePath(path, [&] { return std::make_shared<ObjectTemplate>(std::move(name), ParseJson(path, bytes)); });
}

std::shared_ptr<Object> DecodeParticleEffect(std::string_view path, std::string name,
                                             const std::vector<std::uint8_t>& bytes) {
    return NamingThePath(path, [&] {
        auto effect = std::make_shared<ObjectTemplate>(std::move(name), ParseJson(path, bytes));
        // By now the ObjectTemplate constructor has rejected anything but an object with a "name"
        // string. Throwing inside the lambda lets NamingThePath add the path to this error too.
        if (!HoldsParticleSystem(effect->object())) throw FormatError("a particle effect needs a ParticleSystem");
        return effect;
    });
}

std::shared_ptr<Object> DecodeAtlas(std::string_view path, std::string name, const std::vector<std::uint8_t>& bytes,
                                    const AtlasAsset::FileReader& readFile) {
    return NamingThePath(path, [&] { return AtlasAsset::FromDescription(std::move(name), ParseJson(path, bytes), readFile); });
}

}  // namespace

std::shared_ptr<Object> AssetDecoder::Decode(std::string_view path, std::vector<std::uint8_t> bytes,
                                             const AtlasAsset::FileReader& readFile) {
    // AssetNamesOf returns at least one name, so front() has something to read.
    // "fx/spark.particle" gives "spark".
    std::string name = AssetNamesOf(path).front();
    switch (AssetKindOf(path)) {
    case AssetKind::Texture: return DecodeTexture(path, std::move(name), bytes);
    case AssetKind::ObjectTemplate: return DecodeTemplate(path, std::move(name), bytes);
    case AssetKind::AudioClip: return AudioFileDecoder::Decode(std::move(name), bytes);
    case AssetKind::Atlas: return DecodeAtlas(path, std::move(name), bytes, readFile);
    case AssetKind::ParticleEffect: return DecodeParticleEffect(path, std::move(name), bytes);
    case AssetKind::Text: break;
    }
    // The text kind has no format to fail, and as the last user of the bytes it can move them
    // instead of copying.
    return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
}

}  // namespace quarnel::platform
