#pragma once

#include "pack/ZFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quarnel::pack {

// The two numbers at the start of a pack.
struct ZPackHeader {
    // Bytes of the whole header, these 8 included; entry data starts here.
    std::int32_t infosSize = 0;
    std::int32_t fileNum = 0;

    // Parses the header held in data[off, off + len). None while it is not
    // complete, and when its numbers or records do not fit the header: sizes
    // below 8 or above MAX_INFO_SIZE, negative counts or entry sizes, records
    // that run past `infosSize`.
    std::optional<std::vector<ZFileInfo>> ReadInfos(std::span<const std::uint8_t> data, std::size_t off,
                                                    std::size_t len);
};

}  // namespace quarnel::pack
