/*
 * Builds sprite blobs in memory, byte by byte, so that a header can claim whatever a test needs.
 * Frames and palette entries collect through chained calls; Build then lays out a 14-byte prefix,
 * one 40-byte header per frame, the 1024-byte palette and the pixel blocks in the order the frames
 * were added. The frame-count table that goes with a blob is made apart from it, so a test has to
 * keep the two in step.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace quarnel::sprite::test {

// Hand-made JMP blobs with exact header fields, including ones no writer
// would produce (oversized canvases, lying block sizes, short blobs).
struct FrameHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t dataOffsetX = 0;
    std::uint16_t dataOffsetY = 0;
    // Written as given and not compared with pixels.size(), so a block can announce more or fewer
    // bytes than follow.
    std::int32_t blockSize = 0;
    std::int32_t blockPosition = -1;  // -1: place the pixels after the palette
    std::int32_t dataWidth = 0;
    std::int32_t dataHeight = 0;
    std::vector<std::uint8_t> pixels;
};

class BlobBuilder {
public:
    BlobBuilder& Frame(FrameHeader header) {
        frames_.push_back(std::move(header));
        return *this;
    }
    // A frame whose block fills a w x h canvas with one value.
    BlobBuilder& Solid(std::uint16_t w, std::uint16_t h, std::uint8_t value) {
        FrameHeader f;
        f.width = w;
        f.height = h;
        f.dataWidth = w;
        f.dataHeight = h;
        f.blockSize = w * h;
        f.pixels.assign(static_cast<std::size_t>(w) * h, value);
        return Frame(std::move(f));
    }
    // Palette entry i as blue, green, red.
    BlobBuilder& Colour(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Entries are four bytes wide and the fourth stays 0; index must be 0 to 255.
        palette_[static_cast<std::size_t>(index) * 4] = b;
        palette_[static_cast<std::size_t>(index) * 4 + 1] = g;
        palette_[static_cast<std::size_t>(index) * 4 + 2] = r;
        return *this;
    }

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out(14 + 40 * frames_.size(), 0);
        Put32(out, 10, static_cast<std::int32_t>(frames_.size()));
        out.insert(out.end(), palette_.begin(), palette_.end());
        for (std::size_t k = 0; k < frames_.size(); ++k) {
            const FrameHeader& f = frames_[k];
            std::size_t h = 14 + 40 * k;
            Put16(out, h + 12, f.width);
            Put16(out, h + 14, f.height);
            Put16(out, h + 16, f.dataOffsetX);
            Put16(out, h + 18, f.dataOffsetY);
            Put32(out, h + 20, f.blockSize);
            // out.size() is where this frame's pixels are about to go. With two frames the first
            // block starts at 14 + 80 + 1024 = 1118, and if it holds 4 bytes the second starts at
            // 1122.
            Put32(out, h + 24, f.blockPosition >= 0 ? f.blockPosition : static_cast<std::int32_t>(out.size()));
            Put32(out, h + 28, f.dataWidth);
            Put32(out, h + 32, f.dataHeight);
            out.insert(out.end(), f.pixels.begin(), f.pixels.end());
        }
        return out;
    }

private:
    static void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
        out[at] = static_cast<std::uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
        // Shifting the unsigned form gives negative values their two's complement bytes, low byte
        // first: -4 becomes FC FF FF FF.
        auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::vector<FrameHeader> frames_;
    std::vector<std::uint8_t> palette_ = std::vector<std::uint8_t>(1024, 0);
};

// An 80-entry frame-count table with the given counts.
inline std::vector<std::uint8_t> Jxt(std::initializer_list<std::pair<int, int>> counts) {
    std::vector<std::uint8_t> jxt(80, 0);
    // Ids must be 0 to 79, unlisted ones keep 0 frames, and a repeated id takes its last count.
    for (auto [id, frames] : counts) jxt[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(frames);
    return jxt;
}

}  // namespace quarnel::sprite::test
