#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// Named UI sprites grouped by atlas name: two lists paired by index (sprite
// i belongs to atlas atlasNames[i]). Loaded from an atlas description, whose
// sprites are cut from pictures of the same archive:
//
//   {"atlases": [{"name": "Common", "texture": "ui/common.png",
//                 "sprites": [{"name": "ok", "rect": [x, y, w, h],
//                              "border": [left, bottom, right, top]}]}]}
//
// A rectangle is in picture pixels from the top-left corner, as image editors
// show it; "border" (nine-slice insets) is optional.
class AtlasAsset : public Object {
public:
    // The bytes of another file of the same archive, by its path. Throws
    // FormatError when there is none.
    using FileReader = std::function<std::vector<std::uint8_t>(std::string_view path)>;

    std::vector<std::string> atlasNames;
    std::vector<SpritePtr> sprites;

    explicit AtlasAsset(std::string name = "") : Object(std::move(name)) {}

    // Throws FormatError naming the first bad entry or a picture that does not load.
    static std::shared_ptr<AtlasAsset> FromDescription(std::string name, const nlohmann::json& description,
                                                       const FileReader& readFile);

    // Appends one pair to the lists.
    void Add(const std::string& atlasName, SpritePtr sprite);
};

}  // namespace quarnel::platform
