#include "platform/assets/AssetDecoder.h"

#include "platform/assets/AssetKind.h"
#include "platform/audio/AudioFileDecoder.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Error.h"
#include "platform/render/Texture2D.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quarnel::platform {
namespace {

std::shared_ptr<Object> DecodeTexture(std::string_view path, std::string name,
                                      const std::vector<std::uint8_t>& bytes) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage(bytes)) throw FormatError(std::string(path) + " is not a PNG or JPEG picture");
    texture->setName(std::move(name));
    return texture;
}

std::shared_ptr<Object> DecodeTemplate(std::string_view path, std::string name,
                                       const std::vector<std::uint8_t>& bytes) {
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(std::string(path) + " is not valid JSON: " + e.what());
    }
    try {
        return std::make_shared<ObjectTemplate>(std::move(name), std::move(object));
    } catch (const FormatError& e) {
        throw FormatError(std::string(path) + ": " + e.what());
    }
}

}  // namespace

std::shared_ptr<Object> AssetDecoder::Decode(std::string_view path, std::vector<std::uint8_t> bytes) {
    std::string name = AssetNamesOf(path).front();
    switch (AssetKindOf(path)) {
    case AssetKind::Texture: return DecodeTexture(path, std::move(name), bytes);
    case AssetKind::ObjectTemplate: return DecodeTemplate(path, std::move(name), bytes);
    case AssetKind::AudioClip: return AudioFileDecoder::Decode(std::move(name), bytes);
    case AssetKind::Text: break;
    }
    return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
}

}  // namespace quarnel::platform
