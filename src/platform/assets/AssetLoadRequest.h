#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/AsyncOperation.h"

#include <memory>
#include <vector>

namespace quarnel::platform {

// A background load of one or all assets of an archive. Once done it names
// what was loaded; the archive owns those assets, so a destroyed one reads as
// gone here.
class AssetLoadRequest final : public AsyncOperation {
public:
    // The loaded asset, or nullptr when there was none.
    Object* asset() const;
    std::vector<Object*> allAssets() const;

private:
    friend class AssetArchive;
    std::vector<Ref<Object>> assets_;
};

using AssetLoadRequestPtr = std::shared_ptr<AssetLoadRequest>;

}  // namespace quarnel::platform
