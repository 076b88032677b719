#pragma once

#include "sprite/JmpBlobWriter.h"
#include "sprite/JmxaIndex.h"

#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// Writes a role picture archive: the index, then the blobs of the pictures
// added with Add. AddReference files an entry whose blob lives in another
// archive.
class JmxaWriter {
public:
    explicit JmxaWriter(std::uint16_t packageId) : packageId_(packageId) {}

    void Add(ERolePart rolePart, std::uint16_t picId, const Jmp& jmp);
    void Add(ERolePart rolePart, std::uint16_t picId, JmpBlobWriter::Blob blob);
    void AddReference(const JmxaIndex::Entry& entry);

    // The index entries as they will be written (addresses included).
    std::vector<JmxaIndex::Entry> Entries() const;
    // Throws ArgumentError beyond 65535 entries or 2 GiB.
    std::vector<std::uint8_t> Build() const;

private:
    struct Picture {
        JmxaIndex::Entry entry;
        std::vector<std::uint8_t> bytes;  // empty for a reference
        bool stored = false;
    };

    std::uint16_t packageId_;
    std::vector<Picture> pictures_;
};

}  // namespace quarnel::sprite
