#pragma once

#include "platform/scene/Component.h"
#include "sprite/AtlasRequest.h"

#include <deque>
#include <string_view>

namespace quarnel::sprite {

// Queues atlas requests (each packed on its own worker) and hands finished
// ones over on the main thread: at most one per frame, in request order, so
// a finished request waits behind an unfinished earlier one. Lives on its own
// scene object "JmpAtlasMaker", made on first use and not kept across scene
// changes; requests still queued in a destroyed maker are never handed over.
class JmpAtlasMaker final : public platform::ComponentOf<JmpAtlasMaker> {
public:
    static constexpr std::string_view kTypeName = "JmpAtlasMaker";

    // The maker; creates its scene object in the current engine when there
    // is none. Throws StateError without a running engine.
    static JmpAtlasMaker& instance();

    // Queues an atlas of the sprite's frames (only the animations of the
    // listed poses when actions is present). Does nothing without a sprite,
    // its animations or a callback. An empty colorTable means the sprite's own.
    static void GenerateAtlas(JmpPtr jmp, std::vector<VasheColor> colorTable, AtlasCallback callback,
                              ActionFilter actions);

    const std::deque<AtlasRequestPtr>& atlasRequests() const { return atlasRequests_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::deque<AtlasRequestPtr> atlasRequests_;
};

}  // namespace quarnel::sprite
