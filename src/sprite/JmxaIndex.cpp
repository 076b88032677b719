/*
 * Decodes the index of a picture archive from a stream. It reads a two-byte count and then that
 * many fixed-size entries, passing each to the visitor as soon as it is decoded. The stream must
 * therefore stand at the count when Read is called. When a later entry is bad, the visitor has
 * already received those before it.
 */
#include "sprite/JmxaIndex.h"

#include "platform/core/Error.h"

#include <array>
#include <string>

namespace quarnel::sprite {
namespace {

// Low byte first, whatever the machine's own order: bytes 0x34 0x12 give 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

template <std::size_t N>
void ReadExactly(std::istream& in, std::array<std::uint8_t, N>& bytes, const char* what) {
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(N));
    // A short read is an error even if some bytes arrived, so no half-filled entry is decoded.
    if (in.gcount() != static_cast<std::streamsize>(N)) {
        throw platform::FormatError(std::string("archive index ends inside its ") + what);
    }
}

}  // namespace

void JmxaIndex::Read(std::istream& archive, const std::function<void(const Entry&)>& visit) {
    std::array<std::uint8_t, 2> count{};
    ReadExactly(archive, count, "entry count");
    const std::uint16_t entries = U16(count.data());
    std::array<std::uint8_t, ENTRY_SIZE> bytes{};
    for (std::uint16_t k = 0; k < entries; ++k) {
        ReadExactly(archive, bytes, "entries");
        std::optional<ERolePart> part = RolePartFromValue(bytes[0]);
        if (!part) throw platform::FormatError("archive index entry " + std::to_string(k) + " has layer " +
                                               std::to_string(bytes[0]) + ", which is no layer");
        Entry entry;
        entry.rolePart = *part;
        entry.picId = U16(&bytes[1]);
        entry.info.packageId = U16(&bytes[3]);
        entry.info.address = I32(&bytes[5]);
        entry.info.size = I32(&bytes[9]);
        // The fields before this take 1 + 2 + 2 + 4 + 4 = 13 bytes; the rest of the entry is
        // jxtData.
        std::copy(bytes.begin() + 13, bytes.end(), entry.info.jxtData.begin());
        visit(entry);
    }
}

}  // namespace quarnel::sprite
