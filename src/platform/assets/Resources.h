#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quarnel::platform {

// Built-in resources: files under <readonly>/Resources/, found by their path
// there without extension ("ui/logo" finds "ui/logo.png"; names as
// AssetNamesOf, first file in name order wins) and loaded as their kind.
// Each is loaded once and kept by the engine (LoadedAssets). Main thread only.
class Resources {
public:
    static constexpr const char* kFolder = "Resources";

    // nullptr when no file answers to `path`, when `path` would leave the
    // folder (absolute, or with a ".." segment), or when the file does not
    // load (logged).
    static Object* Load(const std::string& path);
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path));
    }
    // A picture resource as a sprite of the whole texture, made once.
    static Sprite* LoadSprite(const std::string& path);

    static std::filesystem::path Folder();

private:
    static std::shared_ptr<Object> LoadShared(const std::string& path);
};

}  // namespace quarnel::platform
