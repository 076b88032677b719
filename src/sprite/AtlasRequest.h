#pragma once

#include "platform/render/TextureFormat.h"
#include "sprite/AtlasJob.h"
#include "sprite/AtlasRect.h"
#include "sprite/Jmp.h"
#include "sprite/VasheColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quarnel::sprite {

// Receiver of a finished atlas, called on the main thread with (width,
// height, texture format code, pixel bytes bottom row first, frame rectangles
// by atlas key). The rectangles pass to the receiver; the bytes live only
// for the call.
using AtlasCallback = std::function<void(int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                                         AtlasRectTable atlasRects)>;

// One pending atlas, owned by the main thread. Start hands its worker only
// the job (inputs and outputs); the receiver stays here, so it is called and
// dropped on the main thread alone, even when the request is dropped while
// its worker still runs.
class AtlasRequest {
public:
    static constexpr bool requirePOT = true;
    static constexpr bool requireSquare = false;
    static constexpr int format = static_cast<int>(platform::TextureFormat::RGB565);
    static constexpr std::int32_t MAX_ATLAS_SIZE = 4096;

    // Runs a job off the main thread.
    using Launcher = std::function<void(std::function<void()> job)>;

    // Hands the job to `launch`. The sprite and palette must not change until
    // the request is handed over; the palette and actions are copied here.
    static std::shared_ptr<AtlasRequest> Start(JmpPtr jmp, std::vector<VasheColor> colorTable, ActionFilter actions,
                                               AtlasCallback callback, const Launcher& launch);

    AtlasRequest(const AtlasRequest&) = delete;
    AtlasRequest& operator=(const AtlasRequest&) = delete;

    bool done() const { return job_->done(); }
    // Main thread, after done: hands the atlas to the callback and drops it.
    void GenerateAtlas();

    const AtlasCallback callback;

private:
    AtlasRequest(AtlasJobPtr job, AtlasCallback callback);

    const AtlasJobPtr job_;
};

using AtlasRequestPtr = std::shared_ptr<AtlasRequest>;

}  // namespace quarnel::sprite
