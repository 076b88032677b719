/*
 * Parses and bounds-checks a pack header, reporting unusable input as an empty optional instead of
 * an exception.
 */
#include "pack/ZPackHeader.h"

#include "pack/ZlibFilesPack.h"
#include "platform/core/Error.h"

namespace quarnel::pack {
namespace {

constexpr std::int32_t kNumbersSize = 8;
constexpr std::int32_t kSmallestRecord = 10;

}  // namespace

std::optional<std::vector<ZFileInfo>> ZPackHeader::ReadInfos(std::span<const std::uint8_t> data, std::size_t off,
                                                             std::size_t len) {
    // Comparing by subtraction, after `off` is known to be in range, avoids overflow in off + len.
    if (len < kNumbersSize || off > data.size() || data.size() - off < len) return std::nullopt;
    infosSize = ZlibFilesPack::readint(data, off);
    fileNum = ZlibFilesPack::readint(data, off + 4);
    if (infosSize < kNumbersSize || infosSize > ZlibFilesPack::MAX_INFO_SIZE) return std::nullopt;
    if (len < static_cast<std::size_t>(infosSize)) return std::nullopt;
    // A record with an empty name takes 10 bytes, so a 48-byte header allows at most 4. This
    // bounds the allocation below.
    if (fileNum < 0 || fileNum > (infosSize - kNumbersSize) / kSmallestRecord) return std::nullopt;

    // Cut to infosSize, so that a record reaching into the entry data makes Load throw.
    const auto header = data.subspan(off, static_cast<std::size_t>(infosSize));
    std::vector<ZFileInfo> records(static_cast<std::size_t>(fileNum));
    std::size_t offset = kNumbersSize;
    try {
        for (ZFileInfo& record : records) {
            offset += record.Load(header, offset);
            if (record.cmpSize < 0) return std::nullopt;
        }
    } catch (const platform::FormatError&) {
        return std::nullopt;
    }
    return records;
}

}  // namespace quarnel::pack
