/*
 * Collects unscrambled bytes at the end of one buffer, from which CutFrames takes bodies, and then
 * drops the consumed front through Discard.
 */
#include "net/FrameAccumulator.h"

namespace quarnel::net {

void FrameAccumulator::Append(std::span<const std::uint8_t> bytes, std::uint8_t xorKey) {
    const std::size_t start = bytes_->size();
    bytes_->resize(start + bytes.size());
    Frame::ScrambleTo(bytes, bytes_->data() + start, xorKey);
}

// The caller must have checked that a whole header is present at the position. The 2 skips the
// marker.
std::int32_t FrameAccumulator::LengthAt(std::size_t position) const {
    std::uint32_t length = 0;
    const std::uint8_t* field = bytes_->data() + position + 2;
    for (int i = 0; i < 4; ++i) length |= std::uint32_t{field[i]} << (8 * i);
    return static_cast<std::int32_t>(length);
}

void FrameAccumulator::Discard(std::size_t count) {
    // No body refers to this buffer, so it can be changed in place and keeps its capacity.
    if (!shared_) {
        bytes_->erase(bytes_->begin(), bytes_->begin() + static_cast<std::ptrdiff_t>(count));
        return;
    }
    shared_ = false;
    auto rest = std::make_shared<std::vector<std::uint8_t>>();
    // Room for a read like the last one, so the next Append does not grow it.
    rest->reserve(bytes_->capacity());
    rest->assign(bytes_->begin() + static_cast<std::ptrdiff_t>(count), bytes_->end());
    bytes_ = std::move(rest);
}

}  // namespace quarnel::net
