#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quarnel::sprite {

// Where one picture's JMP blob lies: in the archive of packageId (0 = the
// archive built into the application), at address, size bytes long.
struct JmpInfo {
    static constexpr std::size_t JXT_SIZE = 80;

    std::uint16_t packageId = 0;
    std::int32_t address = 0;
    std::int32_t size = 0;
    std::array<std::uint8_t, JXT_SIZE> jxtData{};

    // "JMA_" + five-digit package number + ".jmxa".
    std::string fileName() const;
};

}  // namespace quarnel::sprite
