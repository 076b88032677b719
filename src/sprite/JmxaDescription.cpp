/*
 * Turns a JSON description into the bytes of a picture archive. Build parses the text, checks the
 * package number and goes through the pictures in list order. For each one PictureSprite loads the
 * PNG, has the strip constructor of Jmp cut it into frames and regroups those by animation id. The
 * sprite then goes to a single JmxaWriter, which produces the archive after the last picture. A
 * bad entry ends the whole build with an exception, so no partial archive is returned.
 */
#include "sprite/JmxaDescription.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"
#include "platform/render/Texture2D.h"
#include "sprite/JmxaWriter.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quarnel::sprite {
namespace {

using nlohmann::json;

// Reads a required value. A missing key and a value of the wrong type both become a FormatError
// that starts with where, so the message names the file and picture concerned.
template <typename T>
T Field(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) throw platform::FormatError(where + ": missing \"" + key + "\"");
    try {
        return object.at(key).get<T>();
    } catch (const json::exception&) {
        throw platform::FormatError(where + ": \"" + key + "\" has the wrong type");
    }
}

// One picture: its strip read as a sprite, frames dealt to the animations.
Jmp PictureSprite(const json& picture, const std::filesystem::path& folder, const std::string& where) {
    auto partName = Field<std::string>(picture, "part", where);
    std::optional<ERolePart> part = RolePartFromName(partName);
    if (!part) throw platform::FormatError(where + ": unknown part \"" + partName + "\"");
    const json animations = Field<json>(picture, "animations", where);
    if (!animations.is_array() || animations.empty()) throw platform::FormatError(where + ": no animations");

    int total = 0;
    // The strip holds the frames of all animations together, so its height is divided by their
    // sum.
    for (const json& animation : animations) total += Field<int>(animation, "frames", where);
    platform::Texture2D texture(1, 1);
    const auto pngPath = folder / Field<std::string>(picture, "png", where);
    if (!texture.LoadImage(platform::ReadFileBytes(pngPath))) throw platform::FormatError(pngPath.string() + " is no picture");
    // Must come before the strip is cut, because the Jmp constructor would quietly take an uneven
    // image as one frame. Height 100 with 3 frames is refused here.
    if (total <= 0 || texture.height() % total != 0) {
        throw platform::FormatError(where + ": image height " + std::to_string(texture.height()) +
                                    " is not a multiple of " + std::to_string(total) + " frames");
    }

    Jmp strip(*part, texture, total);
    Jmp sprite;
    sprite.rolePart = *part;
    sprite.colorTable = strip.colorTable;
    sprite.width = strip.width;
    sprite.height = strip.height;
    // One slot for each possible animation id; those the description does not list stay empty.
    sprite.bmps.emplace(JmpInfo::JXT_SIZE);
    std::size_t next = 0;
    for (const json& animation : animations) {
        int id = Field<int>(animation, "id", where);
        int frames = Field<int>(animation, "frames", where);
        // Ids run from 0 to 78, as id + 1 must stay below the 80 of JXT_SIZE, and an animation has
        // 1 to 255 frames.
        if (id < 0 || id + 1 >= static_cast<int>(JmpInfo::JXT_SIZE) || frames <= 0 || frames > 255) {
            throw platform::FormatError(where + ": animation " + std::to_string(id) + " with " +
                                        std::to_string(frames) + " frames cannot be stored");
        }
        AnimationSlot& slot = (*sprite.bmps)[static_cast<std::size_t>(id)];
        if (slot) throw platform::FormatError(where + ": animation " + std::to_string(id) + " listed twice");
        slot.emplace();
        // next carries on from one animation to the following one: with 2 frames for id 4 and 1
        // for id 12, strip frames 0 and 1 go to slot 4 and frame 2 to slot 12.
        for (int f = 0; f < frames; ++f) slot->push_back((*strip.bmps)[next++]->front());
    }
    return sprite;
}

}  // namespace

std::vector<std::uint8_t> JmxaDescription::Build(const std::filesystem::path& descriptionFile) {
    json spec;
    try {
        spec = json::parse(platform::ReadFileText(descriptionFile));
    } catch (const json::parse_error& e) {
        throw platform::FormatError(descriptionFile.string() + ": " + e.what());
    }
    const std::string where = descriptionFile.filename().string();
    auto packageId = Field<int>(spec, "packageId", where);
    // Checked while still an int, since the cast to 16 bits below would silently wrap a larger
    // number.
    if (packageId < 0 || packageId > 65535) throw platform::FormatError(where + ": packageId outside 0..65535");
    JmxaWriter writer(static_cast<std::uint16_t>(packageId));
    const json pictures = Field<json>(spec, "pictures", where);
    if (!pictures.is_array()) throw platform::FormatError(where + ": \"pictures\" is no list");
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string at = where + " picture " + std::to_string(i);
        auto picId = Field<int>(pictures[i], "picId", at);
        // Unlike packageId, 0 is refused here: JmpDrawer's picture ids use it for an absent layer.
        if (picId <= 0 || picId > 65535) throw platform::FormatError(at + ": picId outside 1..65535");
        Jmp sprite = PictureSprite(pictures[i], descriptionFile.parent_path(), at);
        try {
            writer.Add(sprite.rolePart, static_cast<std::uint16_t>(picId), sprite);
        } catch (const platform::ArgumentError& e) {
            throw platform::FormatError(at + ": " + e.what());
        }
    }
    return writer.Build();
}

}  // namespace quarnel::sprite
