#pragma once

#include "sprite/AtlasInfo.h"
#include "sprite/AtlasRect.h"
#include "sprite/Jmp.h"
#include "sprite/VasheColor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarnel::sprite {

// The part of an atlas request that its worker shares: the inputs, read
// only, and the outputs, written by the worker before it publishes done
// (release) and read by the main thread only after seeing it (acquire).
// It holds nothing of the receiver, so whichever side lets go last, a
// receiver (which may hold script references) never dies on the worker.
class AtlasJob {
public:
    AtlasJob(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions);

    AtlasJob(const AtlasJob&) = delete;
    AtlasJob& operator=(const AtlasJob&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Worker: packs the frames, fills the outputs and publishes done.
    void GenerateRawData();
    // True when some pose p of actions has p <= actionId < p + its direction count.
    bool CheckShowAction(int actionId) const;

    const JmpPtr jmp;
    const std::vector<VasheColor> colorTable;
    const ActionFilter actions;
    // Written by the worker before done; read by the main thread after it.
    std::optional<AtlasInfo> outputAtlas;
    std::optional<AtlasRectTable> atlasRects;

private:
    void CollectFrames(const std::function<void(int animationId, int frameIndex, const BmpPtr& frame)>& visit) const;

    std::atomic<bool> done_{false};
};

using AtlasJobPtr = std::shared_ptr<AtlasJob>;

}  // namespace quarnel::sprite
