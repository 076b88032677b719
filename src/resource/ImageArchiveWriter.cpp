/*
 * Builds a whole archive in memory in the layout ImageArchive reads: entry count, index, then the
 * records back to back in index order. A first pass checks the names and adds up the exact size;
 * the second fills the buffer, with one running position linking each index entry to its record.
 */
#include "resource/ImageArchiveWriter.h"

#include "platform/core/Error.h"
#include "resource/ImageArchive.h"

#include <algorithm>
#include <limits>

namespace quarnel {
namespace {

void PutInt16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutInt32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// Borrows PictureName for its checks alone and drops the result, so a name the reader would reject
// is refused here, as ArgumentError because the caller supplied it.
void CheckFileName(const std::string& fileName) {
    if (fileName.size() > ImageArchive::NAME_BYTES || fileName.find('\0') != std::string::npos) {
        throw platform::ArgumentError("the file name \"" + fileName + "\" does not fit the index's 23 bytes");
    }
    try {
        ImageArchive::PictureName(fileName);
    } catch (const platform::FormatError& bad) {
        throw platform::ArgumentError(bad.what());
    }
}

}  // namespace

std::vector<std::uint8_t> ImageArchiveWriter::Write(const std::vector<Record>& records) {
    // The count is stored in two bytes.
    if (records.size() > 0xFFFF) throw platform::ArgumentError("an archive holds at most 65535 pictures");
    const std::size_t indexEnd = 2 + ImageArchive::ENTRY_SIZE * records.size();
    std::size_t total = indexEnd;
    for (const Record& record : records) {
        CheckFileName(record.fileName);
        total += static_cast<std::size_t>(ImageArchive::RECORD_HEADER_SIZE) + record.data.size();
    }
    // Checked before allocating; it also makes the 32-bit casts of position and size below
    // lossless.
    if (total > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw platform::ArgumentError("the archive would pass 2 GiB, past what its signed 32-bit positions reach");
    }
    // The zero fill supplies each entry's unused first byte and the NUL padding after its name.
    std::vector<std::uint8_t> out(total, 0);
    PutInt16(out, 0, static_cast<unsigned>(records.size()));
    // With two records the index ends at 2 + 64 = 66. If the first holds 16 data bytes, its size
    // is 26 and the second starts at 92.
    std::size_t position = indexEnd;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Record& record = records[k];
        const std::size_t entry = 2 + ImageArchive::ENTRY_SIZE * k;
        std::copy(record.fileName.begin(), record.fileName.end(), out.begin() + static_cast<std::ptrdiff_t>(entry + 1));
        const std::size_t size = ImageArchive::RECORD_HEADER_SIZE + record.data.size();
        PutInt32(out, entry + 24, static_cast<std::uint32_t>(position));
        PutInt32(out, entry + 28, static_cast<std::uint32_t>(size));
        // The mask keeps the low 16 bits, so a negative code that fits 16 bits reads back
        // unchanged through the reader's signed conversion.
        PutInt16(out, position, static_cast<unsigned>(record.formatCode) & 0xFFFF);
        PutInt32(out, position + 2, static_cast<std::uint32_t>(record.width));
        PutInt32(out, position + 6, static_cast<std::uint32_t>(record.height));
        std::copy(record.data.begin(), record.data.end(), out.begin() + static_cast<std::ptrdiff_t>(position + 10));
        position += size;
    }
    return out;
}

}  // namespace quarnel
