#pragma once

#include "sprite/AtlasInfo.h"
#include "sprite/AtlasRect.h"
#include "sprite/Jmp.h"
#include "sprite/VasheColor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarnel::sprite {

// Receiver of a finished atlas, called on the main thread with (width,
// height, texture format code, pixel bytes bottom row first, frame rectangles
// by atlas key). The rectangles pass to the receiver; the bytes live only
// for the call.
using AtlasCallback = std::function<void(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                                         AtlasRectTable atlasRects)>;

// One pending atlas. Made by Start, which runs GenerateRawData on a worker;
// the worker writes only outputAtlas and atlasRects and then publishes done
// (release). The main thread reads them only after seeing done (acquire).
class AtlasRequest {
public:
    static constexpr bool requirePOT = true;
    static constexpr bool requireSquare = false;
    static constexpr int format = 7;  // RGB 5-6-5
    static constexpr std::int32_t MAX_ATLAS_SIZE = 4096;

    // Runs a job off the main thread. The default starts a detached thread
    // per job, so a pending atlas never holds the process open.
    using Launcher = std::function<void(std::function<void()> job)>;

    // The sprite and palette must not change until the request is handed
    // over; the palette and actions are copied here.
    static std::shared_ptr<AtlasRequest> Start(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions,
                                               AtlasCallback callback);
    // Replaces the thread facility (tests hold jobs back); empty restores the default.
    static void SetLauncher(Launcher launcher);

    AtlasRequest(const AtlasRequest&) = delete;
    AtlasRequest& operator=(const AtlasRequest&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Main thread, after done: hands the atlas to the callback and drops it.
    void GenerateAtlas();
    // True when some pose p of actions has p <= actionId < p + its direction count.
    bool CheckShowAction(int actionId) const;

    const JmpPtr jmp;
    const std::vector<VasheColor> colorTable;
    const ActionFilter actions;
    const AtlasCallback callback;
    // Written by the worker before done; read by the main thread after it.
    std::optional<AtlasInfo> outputAtlas;
    std::optional<AtlasRectTable> atlasRects;

private:
    AtlasRequest(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions, AtlasCallback callback);
    void GenerateRawData();
    void CollectFrames(const std::function<void(int animationId, int frameIndex, const BmpPtr& frame)>& visit) const;

    std::atomic<bool> done_{false};
};

using AtlasRequestPtr = std::shared_ptr<AtlasRequest>;

}  // namespace quarnel::sprite
