/*
 * Builds a pack file and holds the little-endian field helpers that the header code shares.
 * GeneratePack first compresses each source in memory, because the header at the front needs the
 * compressed sizes, then writes the two numbers, the records and the data. The write helpers
 * append to a sink; the read helpers check bounds before touching a byte.
 */
#include "pack/ZlibFilesPack.h"

#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/ZFileInfo.h"
#include "pack/ZPackHeader.h"
#include "platform/core/Error.h"

#include <array>

namespace quarnel::pack {
namespace {

// The offset is tested first so that the subtraction cannot wrap below zero.
void CheckField(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) {
        throw platform::FormatError("Pack field runs past the end of its data");
    }
}

}  // namespace

std::int64_t ZlibFilesPack::GeneratePack(const std::filesystem::path& savepath, std::vector<ZSourceData>& zsrc) {
    ZPackHeader header;
    // Starts with the 8 bytes of the two numbers. One entry named "a.txt" adds 5 + 10, giving 23.
    header.infosSize = 8;
    header.fileNum = static_cast<std::int32_t>(zsrc.size());
    std::vector<ZFileInfo> records;
    records.reserve(zsrc.size());
    for (ZSourceData& source : zsrc) {
        source.cmpdata = LZ4ChunkStreamWriter::Encode(source.data);
        ZFileInfo record{source.name, static_cast<std::int32_t>(source.cmpdata.size()),
                         static_cast<std::int32_t>(source.data.size())};
        header.infosSize += record.getsavedsize();
        records.push_back(std::move(record));
    }

    FileByteSink file(savepath);
    writeint(file, header.infosSize);
    writeint(file, header.fileNum);
    for (const ZFileInfo& record : records) record.Save(file);
    // The position after the records must equal the size announced at the front, since entry data
    // is expected to start there.
    if (header.infosSize > MAX_INFO_SIZE || file.position() != static_cast<std::uint64_t>(header.infosSize)) {
        throw platform::FormatError("ZlibFilesPack infos size not match");
    }
    // Written in the same order as the records, because a record holds no offset: an entry's place
    // follows from the sizes before it.
    for (const ZSourceData& source : zsrc) file.Write(source.cmpdata);
    file.Close();
    return static_cast<std::int64_t>(file.position());
}

void ZlibFilesPack::writeint(ByteSink& stream, std::int32_t value) {
    // Unsigned bits give the two's complement bytes for negative values too: -2 becomes FE FF FF
    // FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                            static_cast<std::uint8_t>(bits >> 16),
                                            static_cast<std::uint8_t>(bits >> 24)};
    stream.Write(bytes);
}

void ZlibFilesPack::writeword(ByteSink& stream, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)};
    stream.Write(bytes);
}

void ZlibFilesPack::writestr(ByteSink& stream, const std::string& value) {
    writeword(stream, static_cast<std::int32_t>(value.size()));
    stream.Write(std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

std::int32_t ZlibFilesPack::readint(std::span<const std::uint8_t> bytes, std::size_t offset) {
    CheckField(bytes, offset, 4);
    // The top byte is widened to unsigned before its shift, as a promoted int would shift into the
    // sign bit.
    const std::uint32_t bits = bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                               (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    return static_cast<std::int32_t>(bits);
}

std::uint16_t ZlibFilesPack::readword(std::span<const std::uint8_t> bytes, std::size_t offset) {
    CheckField(bytes, offset, 2);
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// `offset` moves after both checks have passed, so a throw leaves it unchanged. For "ab" at 8, the
// count is read at 8, the text at 10, and `offset` becomes 12.
std::string ZlibFilesPack::readstr(std::span<const std::uint8_t> bytes, std::size_t& offset) {
    const std::size_t length = readword(bytes, offset);
    CheckField(bytes, offset + 2, length);
    std::string value(reinterpret_cast<const char*>(bytes.data() + offset + 2), length);
    offset += 2 + length;
    return value;
}

}  // namespace quarnel::pack
