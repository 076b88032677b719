#pragma once

#include "pack/ByteSink.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quarnel::pack {

// One entry record of a pack header: name length (uint16), name (UTF-8),
// cmpSize (int32), rawSize (int32).
struct ZFileInfo {
    std::string name;
    std::int32_t cmpSize = 0;
    std::int32_t rawSize = 0;

    int getsavedsize() const { return static_cast<int>(name.size()) + 10; }
    void Save(ByteSink& stream) const;
    // Reads a record at `offset`; returns the bytes it took. Throws
    // FormatError when the record runs past `bytes`.
    std::size_t Load(std::span<const std::uint8_t> bytes, std::size_t offset);
};

}  // namespace quarnel::pack
