#include "platform/assets/LoadedAssets.h"

#include "platform/core/Error.h"

namespace quarnel::platform {

LoadedAssets& LoadedAssets::Current() {
    Engine* engine = Engine::Current();
    if (!engine) throw StateError("loaded assets need a running engine");
    return engine->Service<LoadedAssets>();
}

void LoadedAssets::Keep(std::shared_ptr<Object> asset) {
    if (asset) kept_.push_back(std::move(asset));
}

Object* LoadedAssets::Resource(const std::string& path) const {
    auto found = resources_.find(path);
    return found == resources_.end() ? nullptr : found->second.get();
}

Object* LoadedAssets::KeepResource(const std::string& path, std::shared_ptr<Object> asset) {
    Object* kept = asset.get();
    resources_[path] = std::move(asset);
    return kept;
}

}  // namespace quarnel::platform
