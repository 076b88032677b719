/*
 * Codes integers seven bits to a byte, with the high bit set while more bytes follow.
 */
#include "pack/Varint.h"

#include "pack/EndOfStreamError.h"

#include <array>

namespace quarnel::pack {

void Varint::Write(ByteSink& sink, std::uint64_t value) {
    std::array<std::uint8_t, MAX_BYTES> bytes{};
    std::size_t count = 0;
    do {
        std::uint8_t group = value & 0x7F;
        value >>= 7;
        // 300 is written as 0xAC 0x02: the low seven bits, 0x2C, with the flag, then 2 without it.
        if (value != 0) group |= 0x80;
        bytes[count++] = group;
    } while (value != 0);
    sink.Write(std::span(bytes.data(), count));
}

std::optional<std::uint64_t> Varint::Read(ByteSource& source) {
    std::uint64_t value = 0;
    for (int index = 0; index < MAX_BYTES; ++index) {
        const auto byte = source.ReadByte();
        if (!byte) {
            // The end of the source is a normal result just here, between values.
            if (index == 0) return std::nullopt;
            throw EndOfStreamError("Unexpected end of stream inside a varint");
        }
        value |= static_cast<std::uint64_t>(*byte & 0x7F) << (7 * index);
        if ((*byte & 0x80) == 0) return value;
    }
    throw platform::FormatError("Varint is longer than 10 bytes");
}

}  // namespace quarnel::pack
