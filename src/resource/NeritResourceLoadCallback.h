#pragma once

#include <any>
#include <functional>
#include <string>

namespace quarnel {
namespace platform {
class Object;
}

// The asset callback of every asset request: the asset's name, the asset
// (nullptr only from a local load of an asset its archive lacks) and the
// arguments given with the request, passed back unchanged.
using NeritResourceLoadCallback =
    std::function<void(const std::string& assetName, platform::Object* asset, const std::any& args)>;

}  // namespace quarnel
