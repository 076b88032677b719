#include "sprite/JmpAtlasMaker.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace quarnel::sprite {
namespace {

JmpAtlasMaker* current = nullptr;

}  // namespace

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
    if (!jmp || !callback || !jmp->bmps) return;
    if (colorTable.empty()) colorTable = jmp->colorTable;
    JmpAtlasMaker& maker = instance();
    maker.atlasRequests_.push_back(
        AtlasRequest::Start(std::move(jmp), std::move(colorTable), std::move(actions), std::move(callback)));
}

void JmpAtlasMaker::Awake() {
    if (!current) current = this;
}

void JmpAtlasMaker::Update() {
    if (atlasRequests_.empty() || !atlasRequests_.front()->done()) return;
    const AtlasRequestPtr request = std::move(atlasRequests_.front());
    atlasRequests_.pop_front();
    try {
        request->GenerateAtlas();
    } catch (const std::exception& error) {
        platform::Log::Error(error.what());
    }
}

void JmpAtlasMaker::OnDestroy() {
    if (current == this) current = nullptr;
}

}  // namespace quarnel::sprite
