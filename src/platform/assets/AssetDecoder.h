#pragma once

#include "platform/assets/AtlasAsset.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// Turns the bytes of an asset file into the asset its kind names (AssetKind),
// named by the file's own asset name. Safe on any thread.
class AssetDecoder {
public:
    // Throws FormatError when the bytes do not hold that kind: a picture that
    // does not decode, a prefab that is not one JSON object, a sound that is
    // no readable WAV or OGG file, an atlas whose pictures `readFile` cannot
    // give, an effect without a particle system.
    static std::shared_ptr<Object> Decode(std::string_view path, std::vector<std::uint8_t> bytes,
                                          const AtlasAsset::FileReader& readFile = {});
};

}  // namespace quarnel::platform
