/*
 * Takes over the name and bytes by moving them in, without looking at the content.
 */
#include "platform/assets/TextAsset.h"

namespace quarnel::platform {

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), bytes_(std::move(bytes)) {}

}  // namespace quarnel::platform
