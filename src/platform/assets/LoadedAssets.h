#pragma once

#include "platform/core/Object.h"
#include "platform/engine/Engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::platform {

// The engine's own hold on assets: those whose archive was closed keeping
// them, and the built-in resources by path. They live until the engine ends.
// Main thread only.
class LoadedAssets final : public EngineService {
public:
    explicit LoadedAssets(Engine&) {}

    // The current engine's assets. Throws StateError without an engine.
    static LoadedAssets& Current();

    void Keep(std::shared_ptr<Object> asset);
    std::size_t keptCount() const { return kept_.size(); }

    // A built-in resource already loaded under `key`, or nullptr.
    std::shared_ptr<Object> Resource(const std::string& key) const;
    void KeepResource(const std::string& key, std::shared_ptr<Object> asset);

private:
    std::vector<std::shared_ptr<Object>> kept_;
    std::map<std::string, std::shared_ptr<Object>> resources_;
};

}  // namespace quarnel::platform
