/*
 * Turns parsed range bounds into an offset and a length within the file. Negative bounds are
 * sorted out before the casts to unsigned, where -1 would become a huge offset.
 */
#include "devserver/ByteRange.h"

#include <algorithm>

namespace quarnel::devserver {

ByteRange ByteRange::Choose(std::span<const RangeBounds> ranges, std::uint64_t size) {
    const ByteRange whole{Kind::Whole, 0, size};
    if (ranges.size() != 1) return whole;
    const auto [first, last] = ranges.front();
    if (first < 0) {
        if (last < 0) return whole;
        // A suffix longer than the file is cut to it: the last 500 of 100 bytes gives all 100,
        // still as a Part.
        const std::uint64_t suffix = std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size);
        if (suffix == 0) return {Kind::Unsatisfiable, 0, 0};
        return {Kind::Part, size - suffix, suffix};
    }
    if (last >= 0 && last < first) return whole;
    const auto start = static_cast<std::uint64_t>(first);
    if (start >= size) return {Kind::Unsatisfiable, 0, 0};
    // Size is at least 1 here, so size - 1 cannot wrap. For 100 bytes, 90 to 200 ends at 99 and
    // gives 10 bytes.
    const std::uint64_t end = last < 0 ? size - 1 : std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size - 1);
    return {Kind::Part, start, end - start + 1};
}

}  // namespace quarnel::devserver
