#pragma once

#include "pack/ByteSink.h"
#include "pack/ZSourceData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarnel::pack {

// Writes file packs (".zfp"): a little-endian header listing the entries,
// then each entry as an LZ4 chunk stream. The name is historical; no zlib
// coding is involved.
class ZlibFilesPack {
public:
    static constexpr std::int32_t MAX_INFO_SIZE = 10240;

    // Compresses every source into its `cmpdata`, writes the pack and returns
    // its length. Throws FormatError("ZlibFilesPack infos size not match")
    // when the header exceeds MAX_INFO_SIZE, IoError when the file cannot be
    // written.
    static std::int64_t GeneratePack(const std::filesystem::path& savepath, std::vector<ZSourceData>& zsrc);

    static void writeint(ByteSink& stream, std::int32_t value);
    // The low 16 bits of `value`.
    static void writeword(ByteSink& stream, std::int32_t value);
    // 2-byte byte count, then the UTF-8 bytes.
    static void writestr(ByteSink& stream, const std::string& value);

    // Readers throw FormatError when the field runs past `bytes`.
    static std::int32_t readint(std::span<const std::uint8_t> bytes, std::size_t offset);
    static std::uint16_t readword(std::span<const std::uint8_t> bytes, std::size_t offset);
    // Advances `offset` past the string.
    static std::string readstr(std::span<const std::uint8_t> bytes, std::size_t& offset);
};

}  // namespace quarnel::pack
