/*
 * Serialises a sprite into the header, palette and pixel layout that the Jmp blob constructor
 * reads. Write first walks the animations, checking them, filling the count table and collecting
 * frames in id order. It then sizes the fixed part of the blob, fills in the palette, and appends
 * each frame's pixels while patching its header. The order matters because the reader assigns
 * headers to animations by running through the counts.
 */
#include "sprite/JmpBlobWriter.h"

#include "platform/core/Error.h"

#include <string>

namespace quarnel::sprite {
namespace {

// Equals the reader's size limit, above which a size would come back as 0. It also fits in the
// 16-bit fields.
constexpr std::int32_t MAX_CANVAS = 65000;

// Low byte first: 300 is stored as 44, then 1.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void CheckFrame(const Bmp& bmp, std::size_t animationId) {
    auto fits = [](std::int32_t v) { return v >= 0 && v <= MAX_CANVAS; };
    if (!fits(bmp.width) || !fits(bmp.height) || !fits(bmp.dataOffsetX) || !fits(bmp.dataOffsetY) ||
        !fits(bmp.dataWidth) || !fits(bmp.dataHeight)) {
        throw platform::ArgumentError("frame of animation " + std::to_string(animationId) +
                                      " has a size or offset outside 0.." + std::to_string(MAX_CANVAS));
    }
}

}  // namespace

JmpBlobWriter::Blob JmpBlobWriter::Write(const Jmp& jmp) {
    Blob blob;
    std::vector<const Bmp*> frames;
    if (jmp.bmps) {
        for (std::size_t a = 0; a < jmp.bmps->size(); ++a) {
            const AnimationSlot& slot = (*jmp.bmps)[a];
            // An empty slot keeps a count of 0, so it reads back as an absent one.
            if (!slot || slot->empty()) continue;
            // A count is one byte, and the reader does not visit the last table entry, so neither
            // a longer slot nor that id would survive a round trip.
            if (a + 1 >= JmpInfo::JXT_SIZE || slot->size() > 255) {
                throw platform::ArgumentError("animation " + std::to_string(a) + " with " +
                                              std::to_string(slot->size()) + " frames cannot be stored");
            }
            blob.jxtData[a] = static_cast<std::uint8_t>(slot->size());
            for (const BmpPtr& frame : *slot) {
                if (!frame) throw platform::ArgumentError("animation " + std::to_string(a) + " has a missing frame");
                CheckFrame(*frame, a);
                // These pointers are borrowed from the sprite, which must stay unchanged until the
                // pixels are written.
                frames.push_back(frame.get());
            }
        }
    }

    const std::size_t palette = Jmp::JMP_HEADER_SIZE + Jmp::BMP_HEADER_SIZE * frames.size();
    std::vector<std::uint8_t>& out = blob.bytes;
    // Zero filling covers the header bytes not set below and the palette entries a short colour
    // table lacks.
    out.assign(palette + 4 * VasheColor::COLOR_TABLE_SIZE, 0);
    Put32(out, 10, static_cast<std::int32_t>(frames.size()));
    for (std::size_t i = 0; i < jmp.colorTable.size() && i < VasheColor::COLOR_TABLE_SIZE; ++i) {
        const VasheColor& c = jmp.colorTable[i];
        out[palette + 4 * i] = c.b();
        out[palette + 4 * i + 1] = c.g();
        out[palette + 4 * i + 2] = c.r();
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Bmp& bmp = *frames[k];
        const std::size_t header = Jmp::JMP_HEADER_SIZE + Jmp::BMP_HEADER_SIZE * k;
        const std::size_t blockSize = static_cast<std::size_t>(bmp.dataWidth) * static_cast<std::size_t>(bmp.dataHeight);
        // The block starts at the current end of the blob. With one frame the palette starts at 54
        // and takes 1024 bytes, so the first block is at 1078.
        const std::size_t blockAt = out.size();
        Put16(out, header + 12, bmp.width);
        Put16(out, header + 14, bmp.height);
        Put16(out, header + 16, bmp.dataOffsetX);
        Put16(out, header + 18, bmp.dataOffsetY);
        Put32(out, header + 20, static_cast<std::int32_t>(blockSize));
        Put32(out, header + 24, static_cast<std::int32_t>(blockAt));
        Put32(out, header + 28, bmp.dataWidth);
        Put32(out, header + 32, bmp.dataHeight);
        for (std::int32_t y = 0; y < bmp.dataHeight; ++y) {
            // One byte is written per cell, so the block's length matches the size in its header.
            for (std::int32_t x = 0; x < bmp.dataWidth; ++x) out.push_back(bmp.Pixel(x, y));
        }
    }
    return blob;
}

}  // namespace quarnel::sprite
