/*
 * Saves and loads one pack header record through the field helpers of ZlibFilesPack.
 */
#include "pack/ZFileInfo.h"

#include "pack/ZlibFilesPack.h"

namespace quarnel::pack {

void ZFileInfo::Save(ByteSink& stream) const {
    ZlibFilesPack::writestr(stream, name);
    ZlibFilesPack::writeint(stream, cmpSize);
    ZlibFilesPack::writeint(stream, rawSize);
}

std::size_t ZFileInfo::Load(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::size_t start = offset;
    name = ZlibFilesPack::readstr(bytes, offset);
    cmpSize = ZlibFilesPack::readint(bytes, offset);
    rawSize = ZlibFilesPack::readint(bytes, offset + 4);
    // readstr has already moved `offset` past the name, so 8 adds the two sizes.
    return offset + 8 - start;
}

}  // namespace quarnel::pack
