#pragma once

#include "pack/ByteSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarnel {

// Reads little-endian fixed-width values from the start of a byte source, one
// after the other. A value the source cannot supply whole throws
// EndOfStreamError; any read after Close throws StateError.
class BinaryReader {
public:
    explicit BinaryReader(std::unique_ptr<pack::ByteSource> source);

    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::int8_t ReadSByte();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    // Up to `count` bytes: fewer when the source ends first. Throws
    // ArgumentError for a negative count.
    std::vector<std::uint8_t> ReadBytes(std::int64_t count);

    // Bytes left to read; 0 once closed.
    std::uint64_t remaining() const;
    // Lets go of the source (closing a file); idempotent.
    void Close();

private:
    template <class T>
    T ReadLittleEndian();
    pack::ByteSource& Source();

    std::unique_ptr<pack::ByteSource> source_;
};

}  // namespace quarnel
