/*
 * Encodes and decodes typed values over a memory stream or a file. The typed writes end in Put,
 * which picks the file when there is one, and the fixed-width reads go through Take, which works
 * on the memory stream alone. One position serves both directions of that stream and never passes
 * its end. The Require checks turn a call in the wrong mode into a StateError, and Close is final.
 */
#include "net/DataBuffer.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace quarnel::net {
namespace {

using platform::ArgumentError;
using platform::FormatError;
using platform::StateError;

// Lengths are written as int32, so a larger size would wrap, possibly to a negative value that
// ReadBuffer rejects.
std::int32_t CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw ArgumentError("DataBuffer: more than 2 GiB in one buffer");
    }
    return static_cast<std::int32_t>(size);
}

}  // namespace

const TextEncoding& DataBuffer::BIG5Encoding() {
    // Built on the first call and shared by every buffer after that.
    static const TextEncoding encoding("CP950", 1);
    return encoding;
}

const TextEncoding& DataBuffer::UnicodeEncoding() {
    static const TextEncoding encoding("UTF-16LE", 2);
    return encoding;
}

DataBuffer::DataBuffer() : stream_(MemoryStream{}), writer_(true) {}

DataBuffer::DataBuffer(std::span<const std::uint8_t> data)
    : stream_(MemoryStream{{data.begin(), data.end()}, 0}), reader_(true) {}

DataBuffer::DataBuffer(const std::filesystem::path& fileName, bool isWrite) {
    if (!isWrite) {
        stream_.emplace(MemoryStream{});
        reader_ = true;
        return;
    }
    // Opening with in and out together neither creates nor truncates, so a missing file is first
    // created empty. Writing then starts at offset 0, over any existing content.
    if (!std::filesystem::exists(fileName)) std::ofstream(fileName, std::ios::binary);
    fs_.emplace();
    fs_->open(fileName, std::ios::binary | std::ios::in | std::ios::out);
    if (!*fs_) throw platform::IoError("DataBuffer: cannot open " + fileName.string());
    writer_ = true;
}

// ---- writing ----

void DataBuffer::Put(std::span<const std::uint8_t> bytes) {
    RequireOpen();
    RequireWriter();
    if (fs_) {
        fs_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!*fs_) throw platform::IoError("DataBuffer: writing the file failed");
        return;
    }
    MemoryStream& stream = *stream_;
    // Writes overwrite from the current position and grow the stream only past its end: with 10
    // bytes, position 8 and 4 new bytes, two are replaced and the size becomes 12.
    std::size_t end = stream.position + bytes.size();
    if (end > stream.bytes.size()) stream.bytes.resize(end);
    std::copy(bytes.begin(), bytes.end(), stream.bytes.begin() + static_cast<std::ptrdiff_t>(stream.position));
    stream.position = end;
}

// Shifts out the lowest byte first, whatever the machine's byte order: 0x1234 at width 2 becomes
// 34 12.
template <std::size_t Width>
void DataBuffer::PutLittleEndian(std::uint64_t value) {
    std::uint8_t bytes[Width];
    for (std::size_t i = 0; i < Width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Put(bytes);
}

// Puts the value's bytes in big-endian order. On a little-endian machine 1.0f lies in memory as 00
// 00 80 3F and is written as 3F 80 00 00.
template <std::size_t Width>
void DataBuffer::PutReversed(const void* value) {
    std::uint8_t bytes[Width];
    std::memcpy(bytes, value, Width);
    if constexpr (std::endian::native == std::endian::little) std::reverse(bytes, bytes + Width);
    Put(bytes);
}

void DataBuffer::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
void DataBuffer::WriteByte(std::uint8_t value) { PutLittleEndian<1>(value); }
void DataBuffer::WriteUInt16(std::uint16_t value) { PutLittleEndian<2>(value); }
void DataBuffer::WriteUInt32(std::uint32_t value) { PutLittleEndian<4>(value); }
void DataBuffer::WriteInt32(std::int32_t value) { PutLittleEndian<4>(static_cast<std::uint32_t>(value)); }
void DataBuffer::WriteInt64(std::int64_t value) { PutLittleEndian<8>(static_cast<std::uint64_t>(value)); }
void DataBuffer::WriteFloat(float value) { PutReversed<4>(&value); }
void DataBuffer::WriteDouble(double value) { PutReversed<8>(&value); }
// No length goes out with the text. ReadString needs the count of encoded bytes, which can differ
// from the number of characters.
void DataBuffer::WriteString(std::string_view text) { Put(BIG5Encoding().GetBytes(text)); }
void DataBuffer::WriteBytes(std::span<const std::uint8_t> bytes) { Put(bytes); }

void DataBuffer::WriteBuffer(std::span<const std::uint8_t> bytes) {
    // The length is checked before anything is written, so an oversized buffer leaves the stream
    // unchanged.
    WriteInt32(CheckedLength(bytes.size()));
    Put(bytes);
}

// ---- reading ----

std::optional<std::span<const std::uint8_t>> DataBuffer::Take(std::size_t width) {
    RequireOpen();
    MemoryStream& stream = RequireStream();
    // The position never exceeds the size, so this subtraction cannot wrap, whereas adding a huge
    // width to the position could.
    if (stream.bytes.size() - stream.position < width) return std::nullopt;
    // Comes after the shortage check: reading a fresh, empty write buffer yields the default, and
    // StateError follows only when enough bytes remain.
    RequireReader();
    // The span points into the stream's own storage, so callers decode or copy it before the
    // stream changes.
    std::span<const std::uint8_t> taken(stream.bytes.data() + stream.position, width);
    stream.position += width;
    return taken;
}

template <class T>
T DataBuffer::ReadLittleEndian(T fallback) {
    auto bytes = Take(sizeof(T));
    if (!bytes) return fallback;
    std::uint64_t value = 0;
    // Undoes PutLittleEndian: 34 12 gives 0x34 | 0x1200 = 0x1234.
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t{(*bytes)[i]} << (8 * i);
    return static_cast<T>(value);
}

bool DataBuffer::ReadBoolean() { return ReadLittleEndian<std::uint8_t>(0) != 0; }
std::uint8_t DataBuffer::ReadByte() { return ReadLittleEndian<std::uint8_t>(0); }
std::uint16_t DataBuffer::ReadUInt16() { return ReadLittleEndian<std::uint16_t>(0); }
std::uint32_t DataBuffer::ReadUInt32() { return ReadLittleEndian<std::uint32_t>(0); }
std::int32_t DataBuffer::ReadInt32() { return ReadLittleEndian<std::int32_t>(0); }

// Assembles the bits unsigned, then converts to signed for the text: eight FF bytes give "-1". Too
// few bytes give "0", the same text as a stored zero.
std::string DataBuffer::ReadInt64() {
    auto bytes = Take(8);
    if (!bytes) return "0";
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{(*bytes)[i]} << (8 * i);
    return std::to_string(static_cast<std::int64_t>(value));
}

// Reads the byte order WriteFloat produces: 3F 80 00 00 collects to 0x3F800000, which is 1.0f.
float DataBuffer::ReadFloat() {
    auto bytes = Take(4);
    if (!bytes) return 0;
    std::uint32_t bits = 0;
    for (std::uint8_t byte : *bytes) bits = (bits << 8) | byte;  // big-endian
    return std::bit_cast<float>(bits);
}

double DataBuffer::ReadDouble() {
    // Little-endian, unlike WriteDouble: the message encoding has always read it so.
    return std::bit_cast<double>(ReadLittleEndian<std::uint64_t>(0));
}

// The length counts encoded bytes. Both a zero length and too few remaining bytes return an empty
// string, and neither moves the position.
std::string DataBuffer::ReadString(std::int32_t length) {
    if (length < 0) throw ArgumentError("DataBuffer.ReadString: negative length");
    auto bytes = Take(static_cast<std::size_t>(length));
    if (!bytes || bytes->empty()) return "";
    return BIG5Encoding().GetString(*bytes);
}

std::optional<std::vector<std::uint8_t>> DataBuffer::ReadBytes(std::int32_t length) {
    if (length < 0) throw ArgumentError("DataBuffer.ReadBytes: negative length");
    auto bytes = Take(static_cast<std::size_t>(length));
    // Too few bytes give nullopt, while a length of 0 gives an empty vector, so callers can tell
    // the two apart.
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::vector<std::uint8_t> DataBuffer::ReadBuffer() {
    RequireOpen();
    RequireReader();
    MemoryStream& stream = RequireStream();
    // Checked here because ReadInt32 returns 0 on short data, which would pass for a valid empty
    // buffer.
    if (stream.bytes.size() - stream.position < 4) throw FormatError("DataBuffer.ReadBuffer: the length is cut off");
    std::int32_t length = ReadInt32();
    if (length < 0) throw FormatError("DataBuffer.ReadBuffer: negative length");
    // A length beyond the data is cut to what is there: a length of 10 with 6 bytes left returns
    // those 6.
    std::size_t count = std::min(static_cast<std::size_t>(length), stream.bytes.size() - stream.position);
    auto first = stream.bytes.begin() + static_cast<std::ptrdiff_t>(stream.position);
    stream.position += count;
    return {first, first + static_cast<std::ptrdiff_t>(count)};
}

// ---- other operations ----

std::int64_t DataBuffer::length() const {
    RequireOpen();
    const MemoryStream& stream = RequireStream();
    return static_cast<std::int64_t>(stream.bytes.size() - stream.position);
}

// The size of the whole target, not the rest after the position. A file is measured by moving to
// its end and back, so later writes continue where they were. Without a file, the memory stream
// must exist.
std::int64_t DataBuffer::WriterLength() {
    if (!fs_) return static_cast<std::int64_t>(stream_->bytes.size());
    std::streampos position = fs_->tellp();
    fs_->seekp(0, std::ios::end);
    std::int64_t end = fs_->tellp();
    fs_->seekp(position);
    return end;
}

void DataBuffer::Seek(std::int32_t position) {
    RequireOpen();
    if (position < 0) throw ArgumentError("DataBuffer.Seek: negative position");
    // A position at or beyond the end is ignored, so the end itself is out of reach.
    if (writer_) {
        // With 10 bytes, Seek(9) moves and Seek(10) does nothing.
        if (position >= WriterLength()) return;
        if (fs_) {
            fs_->seekp(position);
            fs_->seekg(position);
        }
    }
    // Serves readers and memory writers; a file writer has no stream_ and is done by now.
    if (stream_ && static_cast<std::size_t>(position) < stream_->bytes.size()) {
        stream_->position = static_cast<std::size_t>(position);
    }
}

std::vector<std::uint8_t> DataBuffer::ToBytes() {
    RequireOpen();
    RequireWriter();
    const MemoryStream& stream = RequireStream();
    return stream.bytes;
}

// Only a file has something to flush; for a memory writer this just checks the mode.
void DataBuffer::Flush() {
    RequireOpen();
    RequireWriter();
    if (fs_) fs_->flush();
}

// Has no mode check, so it empties a reader too. A file writer throws StateError, and its file
// stays as it is.
void DataBuffer::Clear() {
    RequireOpen();
    MemoryStream& stream = RequireStream();
    stream.bytes.clear();
    stream.position = 0;
}

// Can be called repeatedly. Once closed_ is set, operations that start with RequireOpen throw, and
// the memory content is gone, so ToBytes has to come first.
void DataBuffer::Close() {
    if (fs_) fs_->close();
    fs_.reset();
    stream_.reset();
    writer_ = false;
    reader_ = false;
    closed_ = true;
}

void DataBuffer::RequireOpen() const {
    if (closed_) throw StateError("DataBuffer: used after Close");
}

DataBuffer::MemoryStream& DataBuffer::RequireStream() {
    if (!stream_) throw StateError("DataBuffer: a file writer has no memory stream");
    return *stream_;
}

const DataBuffer::MemoryStream& DataBuffer::RequireStream() const {
    if (!stream_) throw StateError("DataBuffer: a file writer has no memory stream");
    return *stream_;
}

void DataBuffer::RequireWriter() const {
    if (!writer_) throw StateError("DataBuffer: a read buffer cannot be written");
}

void DataBuffer::RequireReader() const {
    if (!reader_) throw StateError("DataBuffer: a write buffer cannot be read");
}

}  // namespace quarnel::net
