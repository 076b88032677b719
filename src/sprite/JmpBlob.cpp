// Reading a JMP blob into a sprite, decoding only the wanted animations.
#include "sprite/BlobReader.h"
#include "sprite/Jmp.h"

#include <algorithm>

namespace quarnel::sprite {
namespace {

// The limit itself is accepted: 65000 stays 65000, while 65001 reads as 0.
constexpr std::int32_t MAX_SIZE = 65000;

// Sizes above the limit (and negative ones) are unusable and read as 0.
std::int32_t UsableSize(std::int32_t value) { return value > MAX_SIZE || value < 0 ? 0 : value; }

BmpPtr ReadFrameHeader(const BlobReader& reader, std::int64_t at) {
    auto bmp = std::make_shared<Bmp>();
    bmp->width = UsableSize(reader.U16(at + 12));
    bmp->height = UsableSize(reader.U16(at + 14));
    bmp->dataOffsetX = reader.U16(at + 16);
    bmp->dataOffsetY = reader.U16(at + 18);
    std::int32_t blockSize = reader.I32(at + 20);
    std::int32_t blockPosition = reader.I32(at + 24);
    bmp->dataWidth = UsableSize(reader.I32(at + 28));
    bmp->dataHeight = UsableSize(reader.I32(at + 32));
    // A frame without a positive block size keeps its stored sizes but gets no pixel data.
    if (blockSize > 0) {
        // The width follows from the block, overriding the stored one: 1200 bytes over 30 rows
        // give 40 per row. A height of 0 skips the division.
        if (bmp->dataHeight > 0) bmp->dataWidth = blockSize / bmp->dataHeight;
        bmp->data = reader.Bytes(blockPosition, blockSize);
    }
    // The canvas is widened first so that it holds the block; the offset corrections below then
    // cannot go negative. With width 100, block width 60 and offset 50, the offset becomes 40.
    bmp->width = std::max(bmp->width, bmp->dataWidth);
    bmp->height = std::max(bmp->height, bmp->dataHeight);
    if (bmp->dataOffsetX + bmp->dataWidth > bmp->width) bmp->dataOffsetX = bmp->width - bmp->dataWidth;
    if (bmp->dataOffsetY + bmp->dataHeight > bmp->height) bmp->dataOffsetY = bmp->height - bmp->dataHeight;
    return bmp;
}

int FrameCountOf(std::span<const std::uint8_t> jxtData, int animationId) {
    return animationId >= 0 && animationId < static_cast<int>(jxtData.size())
               ? jxtData[static_cast<std::size_t>(animationId)]
               : 0;
}

// Mirrored directions are not wanted when their source direction has frames:
// they are drawn as its mirror image.
bool WantsAnimation(int animationId, std::span<const std::uint8_t> jxtData, const ActionFilter& actions) {
    if (!actions) return true;
    for (int pose : *actions) {
        int directions = Jmp::GetPoseDirCount(pose);
        // A pose covers consecutive ids, one per direction: pose 8 with 8 directions covers 8 to
        // 15.
        if (directions >= 2 && animationId >= pose && animationId < pose + directions) {
            // Id 5 has source 3, so it is decoded only when animation 3 has no frames.
            int source = Jmp::GetAnimationMirrorId(animationId, false);
            return source == animationId || FrameCountOf(jxtData, source) == 0;
        }
        if (directions < 2 && animationId == pose) return true;
    }
    return false;
}

}  // namespace

Jmp::Jmp(std::uint16_t picId, ERolePart rolePart, std::span<const std::uint8_t> jmpData,
         std::span<const std::uint8_t> jxtData, const ActionFilter& actions)
    : picId(picId), rolePart(rolePart) {
    BlobReader reader(jmpData);
    std::int32_t headerCount = reader.I32(10);
    // The palette follows the frame headers: two headers put it at 14 + 40 * 2 = 94. The 64-bit
    // product keeps a large header count from overflowing.
    std::int64_t palettePosition = JMP_HEADER_SIZE + std::int64_t{BMP_HEADER_SIZE} * headerCount;
    colorTable.resize(VasheColor::COLOR_TABLE_SIZE);
    for (std::size_t i = 0; i < colorTable.size(); ++i) {
        // Entries are four bytes apart, stored blue, green, red; the fourth byte is not read.
        std::int64_t at = palettePosition + static_cast<std::int64_t>(i) * 4;
        colorTable[i].setB(reader.U8(at));
        colorTable[i].setG(reader.U8(at + 1));
        colorTable[i].setR(reader.U8(at + 2));
    }

    bmps.emplace(jxtData.size());
    std::int64_t consumed = 0;
    // The last table entry is not visited and its slot stays absent. Writing the test as a + 1
    // also keeps an empty table from wrapping below zero.
    for (std::size_t a = 0; a + 1 < jxtData.size(); ++a) {
        int frameCount = jxtData[a];
        if (frameCount == 0) continue;
        if (consumed >= headerCount) break;
        bool wanted = WantsAnimation(static_cast<int>(a), jxtData, actions);
        // An unwanted animation still gets its slot, filled with null frames, so its frame count
        // can be asked for.
        AnimationFrames& frames = (*bmps)[a].emplace(static_cast<std::size_t>(frameCount));
        int visited = 0;
        for (; consumed + visited < headerCount && visited < frameCount; ++visited) {
            // Skipped frames still count as visited because headers lie in one run across
            // animations. With counts 3 and 2, the second animation starts at header 3, byte 134,
            // whether or not the first was decoded.
            if (!wanted) continue;
            std::int64_t at = JMP_HEADER_SIZE + std::int64_t{BMP_HEADER_SIZE} * (consumed + visited);
            BmpPtr bmp = ReadFrameHeader(reader, at);
            width = std::max(width, bmp->width);
            height = std::max(height, bmp->height);
            frames[static_cast<std::size_t>(visited)] = std::move(bmp);
        }
        consumed += visited;
    }
}

}  // namespace quarnel::sprite
