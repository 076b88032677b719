/*
 * Collects pictures in call order and lays them out as one archive image in memory. Both Add
 * overloads end in the blob one, which stores the bytes beside an entry that has no address or
 * size yet; Entries works those out, and Build writes the entries and then the blobs. Both walk
 * pictures_ in the same order, and the addresses point at the right bytes only as long as they do.
 */
#include "sprite/JmxaWriter.h"

#include "platform/core/Error.h"

#include <limits>

namespace quarnel::sprite {
namespace {

// Least significant byte first: Put(out, 0x0D05, 2) appends 0x05, then 0x0D. Bits above the
// requested bytes are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void JmxaWriter::Add(ERolePart rolePart, std::uint16_t picId, const Jmp& jmp) {
    Add(rolePart, picId, JmpBlobWriter::Write(jmp));
}

void JmxaWriter::Add(ERolePart rolePart, std::uint16_t picId, JmpBlobWriter::Blob blob) {
    Picture picture;
    picture.entry.rolePart = rolePart;
    picture.entry.picId = picId;
    picture.entry.info.packageId = packageId_;
    picture.entry.info.jxtData = blob.jxtData;
    picture.bytes = std::move(blob.bytes);
    picture.stored = true;
    pictures_.push_back(std::move(picture));
}

void JmxaWriter::AddReference(const JmxaIndex::Entry& entry) { pictures_.push_back({entry, {}, false}); }

std::vector<JmxaIndex::Entry> JmxaWriter::Entries() const {
    if (pictures_.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw platform::ArgumentError("an archive holds at most 65535 pictures");
    }
    std::vector<JmxaIndex::Entry> entries;
    // Blobs start right behind the count and the index: two pictures give 2 + 93 * 2 = 188, and a
    // first blob of 100 bytes puts the second at 288.
    std::int64_t address = 2 + static_cast<std::int64_t>(JmxaIndex::ENTRY_SIZE * pictures_.size());
    for (const Picture& picture : pictures_) {
        JmxaIndex::Entry entry = picture.entry;
        // A reference keeps the address, size and package id it came with and leaves the running
        // address alone, since it adds no bytes here.
        if (picture.stored) {
            if (address + static_cast<std::int64_t>(picture.bytes.size()) > std::numeric_limits<std::int32_t>::max()) {
                throw platform::ArgumentError("archive grows beyond 2 GiB");
            }
            entry.info.address = static_cast<std::int32_t>(address);
            entry.info.size = static_cast<std::int32_t>(picture.bytes.size());
            address += static_cast<std::int64_t>(picture.bytes.size());
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::uint8_t> JmxaWriter::Build() const {
    const std::vector<JmxaIndex::Entry> entries = Entries();
    std::vector<std::uint8_t> out;
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    for (const JmxaIndex::Entry& entry : entries) {
        out.push_back(static_cast<std::uint8_t>(entry.rolePart));
        Put(out, entry.picId, 2);
        Put(out, entry.info.packageId, 2);
        Put(out, static_cast<std::uint32_t>(entry.info.address), 4);
        Put(out, static_cast<std::uint32_t>(entry.info.size), 4);
        // The fields above take 1 + 2 + 2 + 4 + 4 = 13 bytes; the frame counts fill the other 80
        // of ENTRY_SIZE.
        out.insert(out.end(), entry.info.jxtData.begin(), entry.info.jxtData.end());
    }
    for (const Picture& picture : pictures_) out.insert(out.end(), picture.bytes.begin(), picture.bytes.end());
    return out;
}

}  // namespace quarnel::sprite
