/*
 * Builds a request record in its starting state, to which callers then append handlers in calling
 * order.
 */
#include "resource/AssetRequestInfo.h"

namespace quarnel {

AssetRequestInfo::AssetRequestInfo(std::string assetName, std::string lockName)
    : assetName(std::move(assetName)), lockName(std::move(lockName)) {}

void AssetRequestInfo::AddHandler(AssetRequestHandler handler) { handlers.push_back(std::move(handler)); }

}  // namespace quarnel
