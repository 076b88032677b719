/*
 * Answers lookups on a loaded sprite and on its numbering of animations. GetBmp clamps ids that
 * are too high, while the count and height queries go through Slot, which treats an id outside the
 * table as absent. The pose and mirror helpers are static and need no sprite, so the blob loader
 * uses them to decide which animations to decode.
 */
#include "sprite/Jmp.h"

#include <array>
#include <utility>

namespace quarnel::sprite {
namespace {

// Right-facing directions and the left-facing ones they mirror.
constexpr std::array<std::pair<int, int>, 14> MIRRORS = {{
    {5, 3}, {6, 2}, {7, 1},
    {13, 11}, {14, 10}, {15, 9},
    {23, 21}, {24, 20}, {25, 19},
    {48, 47}, {49, 46},
    {55, 53}, {56, 52}, {57, 51},
}};

const AnimationSlot* Slot(const std::optional<AnimationTable>& bmps, int animationId) {
    if (!bmps || animationId < 0 || animationId >= static_cast<int>(bmps->size())) return nullptr;
    const AnimationSlot& slot = (*bmps)[static_cast<std::size_t>(animationId)];
    return slot ? &slot : nullptr;
}

// Skips null entries, which a filtered load leaves in the slots of animations it did not want.
BmpPtr FirstPresent(const AnimationFrames& frames) {
    for (const BmpPtr& frame : frames) {
        if (frame) return frame;
    }
    return nullptr;
}

}  // namespace

BmpPtr Jmp::GetBmp(int animationId, int frameIndex) const {
    if (!bmps) return nullptr;
    int slots = static_cast<int>(bmps->size());
    // Clamping comes before the negative test so that an empty table, where slots - 1 is -1, also
    // ends in null. With 80 slots, id 200 becomes 79.
    if (animationId >= slots) animationId = slots - 1;
    if (animationId < 0) return nullptr;
    const AnimationSlot& slot = (*bmps)[static_cast<std::size_t>(animationId)];
    if (!slot) return nullptr;
    int frames = static_cast<int>(slot->size());
    if (frameIndex >= frames) frameIndex = frames - 1;
    if (frameIndex < 0) return nullptr;
    return (*slot)[static_cast<std::size_t>(frameIndex)];
}

int Jmp::GetAnimationFrameCount(int animationId) const {
    const AnimationSlot* slot = Slot(bmps, animationId);
    return slot ? static_cast<int>((*slot)->size()) : 0;
}

int Jmp::GetAnimationFrameHeight(int animationId) const {
    if (const AnimationSlot* slot = Slot(bmps, animationId)) {
        // A present slot with no loaded frame gives 0 here; the search through other animations
        // below is for an absent slot.
        BmpPtr frame = FirstPresent(**slot);
        return frame ? frame->dataHeight : 0;
    }
    if (!bmps) return 0;
    for (const AnimationSlot& slot : *bmps) {
        if (!slot) continue;
        if (BmpPtr frame = FirstPresent(*slot)) return frame->dataHeight;
    }
    return 0;
}

int Jmp::GetPoseDirCount(int pose) {
    switch (pose) {
    case 0: case 8: case 18: case 50: return 8;
    case 3: return 5;
    case 46: return 4;
    case 16: case 26: case 28: case 30: case 32: case 34: case 36: case 38: case 40: case 42: case 44: return 2;
    default: return 1;
    }
}

int Jmp::GetAnimationMirrorId(int animationId, bool reverse) {
    // Forward, 5 becomes 3; in reverse, 3 becomes 5. Ids not listed on the side searched come back
    // unchanged.
    for (auto [right, left] : MIRRORS) {
        if (!reverse && animationId == right) return left;
        if (reverse && animationId == left) return right;
    }
    return animationId;
}

}  // namespace quarnel::sprite
