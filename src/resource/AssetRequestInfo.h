#pragma once

#include "platform/core/Ref.h"
#include "resource/NeritResourceLoadCallback.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarnel {
namespace platform {
class AssetArchive;
}

// One callback of an asset request with the arguments to hand back. The kind
// says what the requester gave: a host callback and a script function are
// both called; anything else is kept but never called.
struct AssetRequestHandler {
    enum class EKind { LoadCallback, ScriptFunction, Other };

    EKind kind = EKind::Other;
    NeritResourceLoadCallback handler;
    std::any args;

    // A host callback's handler.
    static AssetRequestHandler Of(NeritResourceLoadCallback callback, std::any args) {
        return {EKind::LoadCallback, std::move(callback), std::move(args)};
    }
};

// The asset request queue's record: one per pending asset name, and one per
// archive opened or being opened.
class AssetRequestInfo {
public:
    enum class ELoadState : std::int32_t { New = 0, Loading = 1, Loaded = 2, NotFound = 3 };

    ELoadState state = ELoadState::New;
    // For an archive entry: the asset whose request opened the archive.
    std::string assetName;
    // "" when the request gave none.
    std::string lockName;
    // The opened archive (archive entries only), or none.
    std::shared_ptr<platform::AssetArchive> archive;
    // The loaded asset (asset requests only), or none.
    platform::Ref<platform::Object> resource;
    std::vector<AssetRequestHandler> handlers;

    AssetRequestInfo(std::string assetName, std::string lockName);

    void AddHandler(AssetRequestHandler handler);
};

}  // namespace quarnel
