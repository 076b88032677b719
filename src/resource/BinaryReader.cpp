/*
 * Takes fixed-width values from a byte source by assembling them byte by byte, so results do not
 * depend on the host's byte order. Reads go through Source, which throws once Close has dropped
 * the source, while remaining answers 0 instead.
 */
#include "resource/BinaryReader.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <bit>

namespace quarnel {

BinaryReader::BinaryReader(std::unique_ptr<pack::ByteSource> source) : source_(std::move(source)) {}

pack::ByteSource& BinaryReader::Source() {
    if (!source_) throw platform::StateError("the byte reader is closed");
    return *source_;
}

template <class T>
T BinaryReader::ReadLittleEndian() {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                    std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                                       std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
    const std::span<const std::uint8_t> bytes = Source().Take(sizeof(T));
    Bits bits = 0;
    // The first byte is the lowest: 34 12 (hex) gives 0x34 | 0x12 << 8 = 0x1234. Each byte is
    // widened to Bits before the shift, since a 64-bit value shifts by up to 56.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits>(static_cast<Bits>(bytes[i]) << (8 * i));
    // Keeps the bits and changes only the type: 0x3F800000 becomes 1.0f, and 0xFF becomes -1 for
    // an int8_t.
    return std::bit_cast<T>(bits);
}

bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }
std::uint8_t BinaryReader::ReadByte() { return ReadLittleEndian<std::uint8_t>(); }
std::int8_t BinaryReader::ReadSByte() { return ReadLittleEndian<std::int8_t>(); }
std::int16_t BinaryReader::ReadInt16() { return ReadLittleEndian<std::int16_t>(); }
std::uint16_t BinaryReader::ReadUInt16() { return ReadLittleEndian<std::uint16_t>(); }
std::int32_t BinaryReader::ReadInt32() { return ReadLittleEndian<std::int32_t>(); }
std::uint32_t BinaryReader::ReadUInt32() { return ReadLittleEndian<std::uint32_t>(); }
std::int64_t BinaryReader::ReadInt64() { return ReadLittleEndian<std::int64_t>(); }
std::uint64_t BinaryReader::ReadUInt64() { return ReadLittleEndian<std::uint64_t>(); }
float BinaryReader::ReadSingle() { return ReadLittleEndian<float>(); }
double BinaryReader::ReadDouble() { return ReadLittleEndian<double>(); }

std::vector<std::uint8_t> BinaryReader::ReadBytes(std::int64_t count) {
    if (count < 0) throw platform::ArgumentError("a byte count cannot be negative");
    pack::ByteSource& source = Source();
    // The minimum is taken in 64 bits, before narrowing to size_t. Asking for 10 bytes with 4 left
    // gives 4.
    const auto available = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), source.remaining());
    const std::span<const std::uint8_t> bytes = source.Take(static_cast<std::size_t>(available));
    return {bytes.begin(), bytes.end()};
}

std::uint64_t BinaryReader::remaining() const { return source_ ? source_->remaining() : 0; }

void BinaryReader::Close() { source_.reset(); }

}  // namespace quarnel
