// Layering sprites into one character sprite.
#include "platform/core/Error.h"
#include "sprite/Jmp.h"

#include <algorithm>
#include <array>
#include <span>

namespace quarnel::sprite {
namespace {

using ValueFlags = std::array<bool, VasheColor::COLOR_TABLE_SIZE>;

// A layer merged over others writes only values 16 to 239; anything outside leaves the pixel below
// as it was. The first layer and shadows follow other rules, set in MergeFrame.
constexpr int LOWEST_LAYER_VALUE = 16;
constexpr int HIGHEST_LAYER_VALUE = 239;

// Tests membership in a list, not an interval: {0, 2} does not contain 1.
bool InRange(int frame, std::initializer_list<int> frames) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// Skin (48-61) and eye (208-223) colours come only from a body layer.
bool IsBodyOnlyValue(int value) { return (value >= 48 && value <= 61) || (value >= 208 && value <= 223); }

// The stored bytes of block row y: dataWidth bytes, fewer where the data ends.
std::span<const std::uint8_t> BlockRow(const Bmp& bmp, std::int32_t y) {
    // A missing or short block yields short or empty rows instead of a read past its end. With
    // width 10 and 25 bytes, row 2 has 5 bytes and row 3 has none.
    if (!bmp.data) return {};
    const auto start = static_cast<std::size_t>(y) * static_cast<std::size_t>(bmp.dataWidth);
    if (start >= bmp.data->size()) return {};
    return std::span<const std::uint8_t>(*bmp.data).subspan(start, std::min<std::size_t>(bmp.dataWidth, bmp.data->size() - start));
}

struct Placement {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Block position of a frame once its canvas is centred in the common canvas
// of the two frames.
Placement BlockPlacement(const Bmp& frame, const Bmp& other, std::int32_t commonWidth, std::int32_t commonHeight) {
    // Only the smaller canvas is shifted. A frame 40 wide with offset 5 in a common width of 100
    // lands at 5 + 30 = 35; the axes are handled separately.
    Placement p{frame.dataOffsetX, frame.dataOffsetY};
    if (frame.width < other.width) p.x += (commonWidth - frame.width) / 2;
    if (frame.height < other.height) p.y += (commonHeight - frame.height) / 2;
    return p;
}

// Moves the destination's block into its new bounding box, zero-filling the
// rest; rows already in place are kept as they are.
void GrowBlock(Bmp& dest, Placement oldAt, std::int32_t left, std::int32_t top, std::int32_t newWidth,
               std::int32_t newHeight) {
    const auto newArea = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight);
    // The size test is part of this check so that a block with too few bytes is rebuilt at full
    // area, even when its box stays the same.
    const bool unchanged = dest.data && dest.data->size() >= newArea && oldAt.x == left && oldAt.y == top &&
                           dest.dataWidth == newWidth && dest.dataHeight == newHeight;
    if (!unchanged) {
        // Rows are copied into a fresh buffer because the row stride changes with the width. The
        // destination's old sizes must stay in place until the copy ends, since BlockRow uses them
        // to find each row.
        std::vector<std::uint8_t> block(newArea, 0);
        for (std::int32_t r = 0; r < dest.dataHeight; ++r) {
            const std::span<const std::uint8_t> row = BlockRow(dest, r);
            // Positions are relative to the new box. Its left and top are minimums over both
            // blocks, so neither difference is negative.
            auto to = static_cast<std::size_t>(oldAt.y + r - top) * newWidth + static_cast<std::size_t>(oldAt.x - left);
            std::copy(row.begin(), row.end(), block.begin() + static_cast<std::ptrdiff_t>(to));
        }
        dest.data = std::move(block);
    }
    dest.dataOffsetX = left;
    dest.dataOffsetY = top;
    dest.dataWidth = newWidth;
    dest.dataHeight = newHeight;
}

// Merges one source frame into dest in common canvas coordinates, growing dest's block to cover
// both blocks first. Values written are marked in flags, from which Combine later picks the
// palette entries to copy.
void MergeFrame(Bmp& dest, const Bmp& source, const Jmp& layer, bool isFirstJmp, ValueFlags& flags) {
    const std::int32_t commonWidth = std::max(dest.width, source.width);
    const std::int32_t commonHeight = std::max(dest.height, source.height);
    // Both placements are worked out before dest takes the common size, because they depend on its
    // old canvas.
    const Placement d = BlockPlacement(dest, source, commonWidth, commonHeight);
    const Placement s = BlockPlacement(source, dest, commonWidth, commonHeight);
    const std::int32_t left = std::min(d.x, s.x);
    const std::int32_t top = std::min(d.y, s.y);
    // Blocks spanning 10 to 50 and 30 to 80 give a box from 10 to 80, so the new width is 70.
    const std::int32_t right = std::max(d.x + dest.dataWidth, s.x + source.dataWidth);
    const std::int32_t bottom = std::max(d.y + dest.dataHeight, s.y + source.dataHeight);
    dest.width = commonWidth;
    dest.height = commonHeight;
    GrowBlock(dest, d, left, top, right - left, bottom - top);
    if (!source.data) return;

    const bool shadow = layer.rolePart == ERolePart::Shadow;
    // Taken after GrowBlock, which may replace the vector.
    std::vector<std::uint8_t>& block = *dest.data;
    for (std::int32_t i = 0; i < source.dataHeight; ++i) {
        const std::span<const std::uint8_t> row = BlockRow(source, i);
        std::uint8_t* out = block.data() + static_cast<std::size_t>(s.y + i - top) * dest.dataWidth +
                            static_cast<std::size_t>(s.x - left);
        const auto stored = static_cast<std::int32_t>(row.size());
        for (std::int32_t j = 0; j < source.dataWidth; ++j) {
            const std::uint8_t v = j < stored ? row[static_cast<std::size_t>(j)] : 0;
            // The first layer writes each pixel of its block, zeros included. A shadow fills only
            // pixels that are still 0, so it stays beneath what is already drawn.
            const bool write = isFirstJmp || (shadow ? out[j] == 0 : v >= LOWEST_LAYER_VALUE && v <= HIGHEST_LAYER_VALUE);
            if (write) {
                out[j] = v;
                flags[v] = true;
            }
        }
    }
}

BmpPtr ShadowFrame(const Jmp& shadow) {
    if (!shadow.bmps || shadow.bmps->empty() || !shadow.bmps->front() || shadow.bmps->front()->empty() ||
        !shadow.bmps->front()->front()) {
        throw platform::ArgumentError("shadow layer has no frame 0 of animation 0");
    }
    return shadow.bmps->front()->front();
}

void GiveSlots(Jmp& result, const Jmp& layer) {
    // The first layer with animations fixes the table size; ids beyond it in later layers are left
    // out.
    if (!result.bmps) result.bmps.emplace(layer.bmps->size());
    const std::size_t shared = std::min(result.bmps->size(), layer.bmps->size());
    for (std::size_t a = 0; a < shared; ++a) {
        const AnimationSlot& from = (*layer.bmps)[a];
        AnimationSlot& to = (*result.bmps)[a];
        // New slots start with null frames. A slot that already exists keeps its frame count, so
        // extra frames of a later layer are not merged.
        if (from && !to) to.emplace(from->size());
    }
}

}  // namespace

// Tells in which of the two cape passes a frame is merged: true puts it in the first pass, beneath
// the other layers, and false in the later one. Picture 2324 has its own frame lists for some
// animations.
bool Jmp::IsCapeOnBottom(int picId, int animationId, int animationFrame) {
    const bool special = picId == 2324;
    switch (animationId) {
    case 3: case 4: case 5: case 11: case 12: case 13: case 17: case 21: case 22: case 23:
    case 29: case 31: case 33: case 45: case 47: case 48: case 53: case 54: case 55:
        return true;
    case 27: return special ? InRange(animationFrame, {0, 1, 2}) : InRange(animationFrame, {0, 1});
    case 35: case 37: return special ? InRange(animationFrame, {0, 1}) : animationFrame == 0;
    case 39: case 41: return special || InRange(animationFrame, {0, 2});
    case 43: return special ? InRange(animationFrame, {0, 1}) : true;
    default: return false;
    }
}

bool Jmp::Combine(Jmp& combinedJmp, const Jmp* newJmp, bool isFirstJmp) {
    if (!newJmp) return false;
    Jmp& result = combinedJmp;
    const Jmp& layer = *newJmp;
    const bool shadow = layer.rolePart == ERolePart::Shadow;
    if (!shadow && !layer.bmps) throw platform::ArgumentError("layer sprite has no animations");
    if (shadow && !result.bmps) throw platform::ArgumentError("shadow layer merged before any layer with animations");
    // The layer checks and this lookup come before the first change to the result, so a throw here
    // leaves it untouched.
    const BmpPtr shadowFrame = shadow ? ShadowFrame(layer) : nullptr;

    result.width = std::max(result.width, layer.width);
    result.height = std::max(result.height, layer.height);
    if (!shadow) GiveSlots(result, layer);

    ValueFlags flags{};
    // Grown to full size so that the palette copy below can index the result with each flagged
    // value.
    if (result.colorTable.size() < VasheColor::COLOR_TABLE_SIZE) result.colorTable.resize(VasheColor::COLOR_TABLE_SIZE);

    for (std::size_t a = 0; a < result.bmps->size(); ++a) {
        AnimationSlot& slot = (*result.bmps)[a];
        if (!slot) continue;
        for (std::size_t f = 0; f < slot->size(); ++f) {
            // A cape frame passes this test in exactly one of the two passes. For animation 3 it
            // is merged when isFirstJmp is true and skipped when it is false.
            if (layer.rolePart == ERolePart::Cape &&
                isFirstJmp != IsCapeOnBottom(layer.picId, static_cast<int>(a), static_cast<int>(f))) {
                continue;
            }
            // A shadow has one frame, which is merged into each frame of each present animation.
            BmpPtr source = shadowFrame;
            if (!shadow) {
                const AnimationSlot* from = a < layer.bmps->size() && (*layer.bmps)[a] ? &(*layer.bmps)[a] : nullptr;
                if (from && f < (*from)->size()) source = (**from)[f];
            }
            if (!source || source->dataWidth == 0 || source->dataHeight == 0) continue;
            BmpPtr& dest = (*slot)[f];
            // A frame that no earlier layer supplied is created here, then sized by MergeFrame.
            if (!dest) dest = std::make_shared<Bmp>();
            MergeFrame(*dest, *source, layer, isFirstJmp, flags);
        }
    }

    for (std::size_t i = 0; i < flags.size(); ++i) {
        // Only colours of values this layer wrote are copied, so entries used by earlier layers
        // alone keep their colours. When two layers write the same value, the later palette wins
        // for both.
        if (!flags[i]) continue;
        if (layer.rolePart != ERolePart::Body && IsBodyOnlyValue(static_cast<int>(i))) continue;
        // A short palette is an error only when the layer wrote a value it has no colour for.
        if (i >= layer.colorTable.size()) throw platform::ArgumentError("layer palette has fewer than 256 entries");
        const VasheColor& from = layer.colorTable[i];
        VasheColor& to = result.colorTable[i];
        to.setB(from.b());
        to.setG(from.g());
        to.setR(from.r());
    }
    return true;
}

JmpPtr Jmp::Combine(std::span<const JmpPtr> jmps) {
    auto result = std::make_shared<Jmp>();
    bool first = true;
    // Only the first cape in the list gets the pass beneath the others.
    auto cape = std::find_if(jmps.begin(), jmps.end(),
                             [](const JmpPtr& jmp) { return jmp && jmp->rolePart == ERolePart::Cape; });
    if (cape != jmps.end() && Combine(*result, cape->get(), true)) first = false;
    for (const JmpPtr& jmp : jmps) {
        // The cape comes round again here with first already false, which merges its remaining
        // frames at its place in the list. For body, hair, cape the merges run cape, body, hair,
        // cape. Null layers return false, so first stays true until a layer has really been
        // merged.
        if (Combine(*result, jmp.get(), first)) first = false;
    }
    if (!result->bmps) return nullptr;

    for (AnimationSlot& slot : *result->bmps) {
        if (!slot) continue;
        for (BmpPtr& frame : *slot) {
            if (!frame) continue;
            // Frames are centred in the sprite's full canvas so that they share one size. With a
            // sprite 200 wide, a frame 160 wide at offset 12 moves to 32.
            if (frame->width != result->width) {
                frame->dataOffsetX += (result->width - frame->width) / 2;
                frame->width = result->width;
            }
            if (frame->height != result->height) {
                frame->dataOffsetY += (result->height - frame->height) / 2;
                frame->height = result->height;
            }
        }
    }
    return result;
}

}  // namespace quarnel::sprite
