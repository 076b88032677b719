#pragma once

#include "platform/scene/Component.h"
#include "sprite/AtlasRequest.h"
#include "sprite/AtlasWorkers.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>

namespace quarnel::sprite {

// Queues atlas requests, packed on the maker's bounded pool of workers, and
// hands finished ones over on the main thread: at most one per frame, in
// request order, so a finished request waits behind an unfinished earlier
// one. Lives on its own scene object "JmpAtlasMaker", made on first use and
// not kept across scene changes; requests still queued in a destroyed maker
// are never handed over: their jobs not yet started are dropped and the
// running ones are waited for.
class JmpAtlasMaker final : public platform::ComponentOf<JmpAtlasMaker> {
public:
    static constexpr std::string_view kTypeName = "JmpAtlasMaker";

    JmpAtlasMaker() = default;
    // A copy (an instantiated object) shares the queue but makes its own workers.
    JmpAtlasMaker(const JmpAtlasMaker& other);
    JmpAtlasMaker& operator=(const JmpAtlasMaker&) = delete;

    // The maker; creates its scene object in the current engine when there
    // is none. Throws StateError without a running engine.
    static JmpAtlasMaker& instance();

    // Queues an atlas of the sprite's frames (only the animations of the
    // listed poses when actions is present). Does nothing without a sprite,
    // its animations or a callback. An empty colorTable means the sprite's own.
    static void GenerateAtlas(JmpPtr jmp, std::vector<VasheColor> colorTable, AtlasCallback callback,
                              ActionFilter actions);

    // Runs jobs in place of the maker's workers (tests hold jobs back); empty
    // restores the workers. Main thread only.
    static void SetLauncher(AtlasRequest::Launcher launcher);

    const std::deque<AtlasRequestPtr>& atlasRequests() const { return atlasRequests_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Runs a job on the launcher set for tests, else on the workers.
    void Launch(std::function<void()> job);

    std::deque<AtlasRequestPtr> atlasRequests_;
    // Made with the first request; gone with the maker.
    std::unique_ptr<AtlasWorkers> workers_;
};

}  // namespace quarnel::sprite
