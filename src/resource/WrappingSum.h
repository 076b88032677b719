#pragma once

#include <cstdint>

namespace quarnel {

// Download sizes are 32-bit values, as the progress counters are defined: a
// size or a sum past the range wraps instead of overflowing.
inline std::int32_t Wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

inline std::int32_t AddWrapping(std::int32_t total, std::int64_t size) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(size));
}

}  // namespace quarnel
