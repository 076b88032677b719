/*
 * Keeps shared references in an engine service, so the assets stay alive while the service holds
 * them, even when nobody else does.
 */
#include "platform/assets/LoadedAssets.h"

#include "platform/core/Error.h"

namespace quarnel::platform {

LoadedAssets& LoadedAssets::Current() {
    Engine* engine = Engine::Current();
    if (!engine) throw StateError("loaded assets need a running engine");
    return engine->Service<LoadedAssets>();
}

void LoadedAssets::Keep(std::shared_ptr<Object> asset) {
    // Null is ignored, so keptCount() counts real assets only; an asset kept twice counts twice.
    if (asset) kept_.push_back(std::move(asset));
}

std::shared_ptr<Object> LoadedAssets::Resource(const std::string& key) const {
    auto found = resources_.find(key);
    return found == resources_.end() ? nullptr : found->second;
}

void LoadedAssets::KeepResource(const std::string& key, std::shared_ptr<Object> asset) {
    // A second asset under the same key replaces the first and drops this hold on it.
    resources_[key] = std::move(asset);
}

}  // namespace quarnel::platform
