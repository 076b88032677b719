/*
 * Builds views on received bodies, either owning a vector or sharing a buffer, and compares them
 * by content.
 */
#include "net/FrameBytes.h"

#include <algorithm>

namespace quarnel::net {

FrameBytes::FrameBytes(std::vector<std::uint8_t> bytes)
    : buffer_(bytes.empty() ? nullptr : std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))),
      size_(buffer_ ? buffer_->size() : 0) {}

// The range is not checked: offset + size must lie within the buffer.
FrameBytes::FrameBytes(std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::size_t offset, std::size_t size)
    : buffer_(std::move(buffer)), offset_(offset), size_(size) {}

bool operator==(const FrameBytes& a, const FrameBytes& b) { return std::ranges::equal(a, b); }

bool operator==(const FrameBytes& a, const std::vector<std::uint8_t>& b) { return std::ranges::equal(a, b); }

}  // namespace quarnel::net
