/*
 * Owns the queue between callers that want an atlas and the worker jobs that pack it.
 * GenerateAtlas finds or creates the maker, starts a request whose job goes through Launch, and
 * appends it to the queue. Update later takes a finished request from the front and completes it
 * on the main thread. The shared pointer to the current maker is set on creation or in Awake and
 * cleared in OnDestroy.
 */
#include "sprite/JmpAtlasMaker.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace quarnel::sprite {
namespace {

JmpAtlasMaker* current = nullptr;

AtlasRequest::Launcher& LauncherOverride() {
    static AtlasRequest::Launcher launcher;
    return launcher;
}

}  // namespace

JmpAtlasMaker::JmpAtlasMaker(const JmpAtlasMaker& other) : ComponentOf(other), atlasRequests_(other.atlasRequests_) {}

JmpAtlasMaker& JmpAtlasMaker::instance() {
    if (!current) {
        platform::Engine* engine = platform::Engine::Current();
        if (!engine) throw platform::StateError("the atlas maker needs a running engine");
        current = engine->scene().CreateObject(std::string(kTypeName)).AddComponent<JmpAtlasMaker>();
    }
    return *current;
}

void JmpAtlasMaker::GenerateAtlas(JmpPtr jmp, std::vector<VasheColor> colorTable, AtlasCallback callback,
                                  ActionFilter actions) {
    // Tested before instance(), so a rejected request creates no scene object and needs no engine.
    if (!jmp || !callback || !jmp->bmps) return;
    if (colorTable.empty()) colorTable = jmp->colorTable;
    JmpAtlasMaker& maker = instance();
    maker.atlasRequests_.push_back(
        AtlasRequest::Start(std::move(jmp), std::move(colorTable), std::move(actions), std::move(callback),
                            [&maker](std::function<void()> job) { maker.Launch(std::move(job)); }));
}

void JmpAtlasMaker::SetLauncher(AtlasRequest::Launcher launcher) { LauncherOverride() = std::move(launcher); }

void JmpAtlasMaker::Launch(std::function<void()> job) {
    if (LauncherOverride()) {
        LauncherOverride()(std::move(job));
        return;
    }
    if (!workers_) workers_ = std::make_unique<AtlasWorkers>();
    workers_->Run(std::move(job));
}

void JmpAtlasMaker::Awake() {
    // The first maker stays current; an instantiated copy does not replace it.
    if (!current) current = this;
}

void JmpAtlasMaker::Update() {
    if (atlasRequests_.empty() || !atlasRequests_.front()->done()) return;
    // Taken off the queue before it runs, so a request that throws is logged once and not retried
    // on the next frame.
    const AtlasRequestPtr request = std::move(atlasRequests_.front());
    atlasRequests_.pop_front();
    try {
        request->GenerateAtlas();
    } catch (const std::exception& error) {
        platform::Log::Error(error.what());
    }
}

void JmpAtlasMaker::OnDestroy() {
    // Destroying a copy must not clear the pointer to another maker.
    if (current == this) current = nullptr;
    // Jobs not yet started are dropped, running ones waited for; then the
    // receivers go, on the main thread.
    workers_.reset();
    atlasRequests_.clear();
}

}  // namespace quarnel::sprite
