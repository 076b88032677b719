#pragma once

#include "net/Frame.h"
#include "net/FrameBytes.h"

#include "platform/core/Error.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarnel::net {

// Unscrambled received bytes not yet cut into frames. Markers are not
// checked; a frame is held until all its bytes have arrived.
class FrameAccumulator {
public:
    // Appends `bytes` XOR `xorKey`.
    void Append(std::span<const std::uint8_t> bytes, std::uint8_t xorKey);

    // Calls onBody(FrameBytes of the body) for every complete frame, in
    // order, and keeps the rest for the next call. The bodies share the
    // buffer they were cut from, which is never written again. A frame needs strictly more than the
    // header's bytes to be cut, so an empty-body frame that ends the data
    // waits for more. Throws FormatError for a frame length below the header
    // size (the frames before it have been handed out).
    template <class OnBody>
    void CutFrames(OnBody&& onBody);

    void Clear() { bytes_->clear(); }
    std::size_t size() const { return bytes_->size(); }

private:
    std::int32_t LengthAt(std::size_t position) const;
    // Drops the first `count` bytes. Once a body was cut from the buffer it
    // moves on to a new one holding the rest: the old may still be read.
    void Discard(std::size_t count);

    std::shared_ptr<std::vector<std::uint8_t>> bytes_ = std::make_shared<std::vector<std::uint8_t>>();
    bool shared_ = false;
};

template <class OnBody>
void FrameAccumulator::CutFrames(OnBody&& onBody) {
    constexpr auto headerSize = static_cast<std::size_t>(Frame::headerSize);
    const std::size_t total = bytes_->size();
    std::size_t position = 0;
    try {
        while (total - position > headerSize) {
            std::int32_t length = LengthAt(position);
            if (length < Frame::headerSize) {
                throw platform::FormatError("frame length " + std::to_string(length) + " is below the header size");
            }
            std::size_t bodyLength = static_cast<std::size_t>(length) - headerSize;
            if (total - position - headerSize < bodyLength) break;
            shared_ = true;
            onBody(FrameBytes(bytes_, position + headerSize, bodyLength));
            position += headerSize + bodyLength;
        }
    } catch (...) {
        Discard(position);
        throw;
    }
    Discard(position);
}

}  // namespace quarnel::net
