#include "sprite/AtlasRequest.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "sprite/ImagePacker.h"

#include <thread>

namespace quarnel::sprite {
namespace {

void RunOnDetachedThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

// Main thread only, like Start.
AtlasRequest::Launcher& CurrentLauncher() {
    static AtlasRequest::Launcher launcher = RunOnDetachedThread;
    return launcher;
}

}  // namespace

AtlasRequest::AtlasRequest(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions,
                           AtlasCallback callback)
    : jmp(std::move(jmp)), colorTable(std::move(colorTable)), actions(std::move(actions)),
      callback(std::move(callback)) {}

std::shared_ptr<AtlasRequest> AtlasRequest::Start(JmpPtr jmp, std::vector<VasheColor> colorTable,
                                                  ActionFilter actions, AtlasCallback callback) {
    std::shared_ptr<AtlasRequest> request(
        new AtlasRequest(std::move(jmp), std::move(colorTable), std::move(actions), std::move(callback)));
    // The worker shares the request: a maker destroyed with it still queued
    // lets the worker finish on its own.
    CurrentLauncher()([request] { request->GenerateRawData(); });
    return request;
}

void AtlasRequest::SetLauncher(Launcher launcher) {
    CurrentLauncher() = launcher ? std::move(launcher) : Launcher(RunOnDetachedThread);
}

bool AtlasRequest::CheckShowAction(int actionId) const {
    if (!actions) return false;
    for (const int pose : *actions) {
        if (pose <= actionId && actionId < pose + Jmp::GetPoseDirCount(pose)) return true;
    }
    return false;
}

void AtlasRequest::CollectFrames(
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

void AtlasRequest::GenerateRawData() {
    try {
        std::vector<BmpPtr> frames;
        CollectFrames([&](int, int, const BmpPtr& frame) { frames.push_back(frame); });

        ImagePacker packer;
        const FailCode result = packer.PackImage(frames, colorTable, requirePOT, requireSquare, MAX_ATLAS_SIZE,
                                                 MAX_ATLAS_SIZE, 0, format, outputAtlas);
        if (result != FailCode::Success) {
            platform::Log::Error("There was an error making the image sheet: " + FailCodeName(result));
        } else {
            AtlasRectTable rects;
            std::size_t counter = 0;
            CollectFrames([&](int animationId, int frameIndex, const BmpPtr& frame) {
                const int key = animationId * 100 + frameIndex;
                if (!rects.try_emplace(key, *frame, outputAtlas->rects.at(counter++)).second) {
                    throw platform::FormatError("two frames share the atlas key " + std::to_string(key));
                }
            });
            atlasRects = std::move(rects);
        }
    } catch (const std::exception& error) {
        outputAtlas.reset();
        atlasRects.reset();
        platform::Log::Error(std::string("GenerateRawData Exception !! ") + error.what());
    }
    done_.store(true, std::memory_order_release);
}

void AtlasRequest::GenerateAtlas() {
    if (callback) {
        try {
            if (!outputAtlas || !atlasRects) throw platform::StateError("no atlas was made for this request");
            callback(outputAtlas->width, outputAtlas->height, format, outputAtlas->rawData, std::move(*atlasRects));
        } catch (const std::exception& error) {
            platform::Log::Error(std::string("GenerateAtlas Exception !! ") + error.what());
        }
    }
    outputAtlas.reset();
}

}  // namespace quarnel::sprite
