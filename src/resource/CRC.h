#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quarnel {

// Running CRC-32 (reflected, polynomial 0xEDB88320: the zlib and IEEE 802.3
// checksum).
class CRC {
public:
    static const std::array<std::uint32_t, 256> Table;

    void Init() { _value = 0xFFFFFFFF; }
    void UpdateByte(std::uint8_t b) { _value = Table[(_value ^ b) & 0xFF] ^ (_value >> 8); }
    // Throws ArgumentError when the range runs past `data`.
    void Update(std::span<const std::uint8_t> data, std::uint32_t offset, std::uint32_t size);
    std::uint32_t GetDigest() const { return _value ^ 0xFFFFFFFF; }

    static std::uint32_t CalculateDigest(std::span<const std::uint8_t> data, std::uint32_t offset, std::uint32_t size);
    static bool VerifyDigest(std::uint32_t digest, std::span<const std::uint8_t> data, std::uint32_t offset,
                             std::uint32_t size);

private:
    std::uint32_t _value = 0xFFFFFFFF;
};

}  // namespace quarnel
