#pragma once

#include "net/TextEncoding.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::net {

// The typed byte reader and writer of the game's message bodies: integers
// little-endian, floats and doubles written big-endian, text in code page 950
// (Big5) without a length prefix. A buffer is either a writer on a growing
// memory stream, a reader over fixed bytes, or a writer on a file.
// Main thread only; no locking.
class DataBuffer {
public:
    static const TextEncoding& BIG5Encoding();
    static const TextEncoding& UnicodeEncoding();

    // An empty memory buffer in write mode.
    DataBuffer();
    // A read buffer over exactly these bytes, position 0. (A script passing
    // nil gets the write-mode constructor.)
    explicit DataBuffer(std::span<const std::uint8_t> data);
    // isWrite: a writer on the file, which is created when missing and not
    // truncated. Otherwise an empty memory buffer with a reader; the file is
    // not opened. Throws IoError when the file cannot be opened.
    DataBuffer(const std::filesystem::path& fileName, bool isWrite);

    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;
    DataBuffer(DataBuffer&&) = default;
    DataBuffer& operator=(DataBuffer&&) = default;

    void WriteBoolean(bool value);
    void WriteByte(std::uint8_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(std::string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // An int32 length, then the bytes.
    void WriteBuffer(std::span<const std::uint8_t> bytes);

    // Fixed-width reads return their default and do not move when too few
    // bytes remain.
    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    // Decimal text: scripts cannot hold 64-bit integers exactly.
    std::string ReadInt64();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString(std::int32_t length);
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::int32_t length);
    // An int32 length, then that many bytes (fewer when the data ends first).
    // Throws FormatError when the length is cut off or negative.
    std::vector<std::uint8_t> ReadBuffer();

    // Bytes remaining after the current position of the memory stream.
    std::int64_t length() const;
    void Seek(std::int32_t position);
    // Everything in the memory stream, whatever the position.
    std::vector<std::uint8_t> ToBytes();
    void Flush();
    void Clear();
    void Close();

private:
    struct MemoryStream {
        std::vector<std::uint8_t> bytes;
        std::size_t position = 0;
    };

    void Put(std::span<const std::uint8_t> bytes);
    template <std::size_t Width>
    void PutLittleEndian(std::uint64_t value);
    template <std::size_t Width>
    void PutReversed(const void* value);
    // The next `width` bytes, consumed; nothing (and no move) when too few remain.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t width);
    template <class T>
    T ReadLittleEndian(T fallback);

    void RequireOpen() const;
    MemoryStream& RequireStream();
    const MemoryStream& RequireStream() const;
    void RequireWriter() const;
    void RequireReader() const;
    std::int64_t WriterLength();

    std::optional<MemoryStream> stream_;
    std::optional<std::fstream> fs_;
    bool writer_ = false;
    bool reader_ = false;
    bool closed_ = false;
};

}  // namespace quarnel::net
