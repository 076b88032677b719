/*
 * Builds a 256-entry table and computes checksums over byte ranges; CalculateDigest and
 * VerifyDigest start from a fresh CRC, so calls share no running state.
 */
#include "resource/CRC.h"

#include "platform/core/Error.h"

namespace quarnel {
namespace {

std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t value = n;
        // For n = 128, seven shifts bring it down to 1 and the eighth leaves 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320 : value >> 1;
        table[n] = value;
    }
    return table;
}

}  // namespace

const std::array<std::uint32_t, 256> CRC::Table = MakeTable();

void CRC::Update(std::span<const std::uint8_t> data, std::uint32_t offset, std::uint32_t size) {
    // Subtracting avoids an overflowing offset + size; the first test keeps the difference from
    // wrapping below zero.
    if (offset > data.size() || data.size() - offset < size) throw platform::ArgumentError("CRC range runs past the data");
    for (const std::uint8_t b : data.subspan(offset, size)) UpdateByte(b);
}

std::uint32_t CRC::CalculateDigest(std::span<const std::uint8_t> data, std::uint32_t offset, std::uint32_t size) {
    CRC crc;
    crc.Update(data, offset, size);
    return crc.GetDigest();
}

bool CRC::VerifyDigest(std::uint32_t digest, std::span<const std::uint8_t> data, std::uint32_t offset,
                       std::uint32_t size) {
    return CalculateDigest(data, offset, size) == digest;
}

}  // namespace quarnel
