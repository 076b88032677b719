/*
 * Reads the request's references at the moment of each call, skipping those whose asset is gone.
 * Thus asset() gives the first one still alive, and allAssets() the live ones in list order.
 */
#include "platform/assets/AssetLoadRequest.h"

namespace quarnel::platform {

Object* AssetLoadRequest::asset() const {
    for (const Ref<Object>& asset : assets_) {
        if (asset) return asset.get();
    }
    return nullptr;
}

std::vector<Object*> AssetLoadRequest::allAssets() const {
    std::vector<Object*> live;
    for (const Ref<Object>& asset : assets_) {
        if (asset) live.push_back(asset.get());
    }
    return live;
}

}  // namespace quarnel::platform
