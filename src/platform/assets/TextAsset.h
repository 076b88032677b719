#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::platform {

// An asset file kept as its bytes: text or binary data.
class TextAsset final : public Object {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The bytes as they are (no decoding).
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace quarnel::platform
