#pragma once

#include "sprite/ERolePart.h"
#include "sprite/JmpInfo.h"

#include <cstdint>
#include <functional>
#include <istream>

namespace quarnel::sprite {

// The index at the head of a role picture archive (.jmxa): a 16-bit entry
// count followed by 93-byte entries (layer, picture id, package id, address,
// size, 80 frame counts).
class JmxaIndex {
public:
    static constexpr std::size_t ENTRY_SIZE = 93;

    struct Entry {
        ERolePart rolePart = ERolePart::None;
        std::uint16_t picId = 0;
        JmpInfo info;
    };

    // Hands every entry to visit in file order. Throws FormatError for a
    // truncated index or a layer byte that is no ERolePart value; entries
    // before the fault have been handed over already.
    static void Read(std::istream& archive, const std::function<void(const Entry&)>& visit);
};

}  // namespace quarnel::sprite
