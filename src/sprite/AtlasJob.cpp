/*
 * Packs a sprite's frames into one atlas and maps each frame to its place in it. GenerateRawData
 * walks the frames twice through CollectFrames, first to gather the packer's input and then to
 * pair each frame with its rectangle. Setting the done flag is the last step and hands the outputs
 * to the reader.
 */
#include "sprite/AtlasJob.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "sprite/AtlasRequest.h"
#include "sprite/ImagePacker.h"

namespace quarnel::sprite {

AtlasJob::AtlasJob(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions)
    : jmp(std::move(jmp)), colorTable(std::move(colorTable)), actions(std::move(actions)) {}

bool AtlasJob::CheckShowAction(int actionId) const {
    // No filter yields false here, although CollectFrames then takes every animation; it therefore
    // tests actions before calling this.
    if (!actions) return false;
    for (const int pose : *actions) {
        // With four directions, pose 8 covers actions 8 to 11.
        if (pose <= actionId && actionId < pose + Jmp::GetPoseDirCount(pose)) return true;
    }
    return false;
}

void AtlasJob::CollectFrames(
    const std::function<void(int animationId, int frameIndex, const BmpPtr& frame)>& visit) const {
    if (!jmp->bmps) throw platform::StateError("the sprite lost its animations");
    const AnimationTable& animations = *jmp->bmps;
    for (std::size_t a = 0; a < animations.size(); ++a) {
        const int animationId = static_cast<int>(a);
        if (!animations[a]) continue;
        if (actions && !CheckShowAction(animationId)) continue;
        const AnimationFrames& frames = *animations[a];
        for (std::size_t f = 0; f < frames.size(); ++f) {
            if (frames[f]) visit(animationId, static_cast<int>(f), frames[f]);
        }
    }
}

void AtlasJob::GenerateRawData() {
    try {
        std::vector<BmpPtr> frames;
        CollectFrames([&](int, int, const BmpPtr& frame) { frames.push_back(frame); });

        ImagePacker packer;
        const FailCode result =
            packer.PackImage(frames, colorTable, AtlasRequest::requirePOT, AtlasRequest::requireSquare,
                             AtlasRequest::MAX_ATLAS_SIZE, AtlasRequest::MAX_ATLAS_SIZE, 0, AtlasRequest::format,
                             outputAtlas);
        if (result != FailCode::Success) {
            platform::Log::Error("There was an error making the image sheet: " + FailCodeName(result));
        } else {
            AtlasRectTable rects;
            // Pairs rectangles with frames by position alone, so both walks must visit the same
            // frames in the same order.
            std::size_t counter = 0;
            CollectFrames([&](int animationId, int frameIndex, const BmpPtr& frame) {
                // Animation 3, frame 7 gets key 307. Frame 100 of animation 2 would share key 300
                // with animation 3, frame 0, and such a clash abandons the whole atlas.
                const int key = animationId * 100 + frameIndex;
                if (!rects.try_emplace(key, *frame, outputAtlas->rects.at(counter++)).second) {
                    throw platform::FormatError("two frames share the atlas key " + std::to_string(key));
                }
            });
            atlasRects = std::move(rects);
        }
    } catch (const std::exception& error) {
        // Clears both outputs, so a failure halfway leaves no atlas without its table.
        outputAtlas.reset();
        atlasRects.reset();
        platform::Log::Error(std::string("GenerateRawData Exception !! ") + error.what());
    }
    // Also reached after a packing error or a caught exception, so waiting on done ends; outputs
    // must not be written after it.
    done_.store(true, std::memory_order_release);
}

}  // namespace quarnel::sprite
