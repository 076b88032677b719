#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarnel::net {

// Read-only bytes of one received frame body. The bodies cut from one read
// share that read's buffer, so cutting a frame allocates nothing; the buffer
// is never written again once shared, and lives until its last body goes.
class FrameBytes {
public:
    using value_type = std::uint8_t;
    using const_iterator = const std::uint8_t*;
    using iterator = const_iterator;

    FrameBytes() = default;
    // Owns `bytes` alone.
    FrameBytes(std::vector<std::uint8_t> bytes);
    // The `size` bytes at `offset` of `buffer`.
    FrameBytes(std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::size_t offset, std::size_t size);

    const std::uint8_t* data() const { return buffer_ ? buffer_->data() + offset_ : nullptr; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }
    operator std::span<const std::uint8_t>() const { return {data(), size_}; }

    friend bool operator==(const FrameBytes& a, const FrameBytes& b);
    friend bool operator==(const FrameBytes& a, const std::vector<std::uint8_t>& b);

private:
    std::shared_ptr<const std::vector<std::uint8_t>> buffer_;
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
};

}  // namespace quarnel::net
