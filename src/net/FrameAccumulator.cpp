#include "net/FrameAccumulator.h"

namespace quarnel::net {

void FrameAccumulator::Append(std::span<const std::uint8_t> bytes, std::uint8_t xorKey) {
    std::size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    Frame::Scramble(std::span(bytes_).subspan(start), xorKey);
}

std::int32_t FrameAccumulator::LengthAt(std::size_t position) const {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= std::uint32_t{bytes_[position + 2 + i]} << (8 * i);
    return static_cast<std::int32_t>(length);
}

void FrameAccumulator::Discard(std::size_t count) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace quarnel::net
