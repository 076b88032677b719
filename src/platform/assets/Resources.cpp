/*
 * Finds, decodes and caches the built-in resource files. Load and LoadSprite both go through
 * LoadShared, which asks LoadedAssets first, then searches one folder for a matching file and
 * decodes it. Assets and the sprites made from them share one LoadedAssets map, told apart by a
 * key prefix. Only successes are stored, so a path that failed is tried again on the next call.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/core/RelativePath.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

// The first file (in name order) of `folder` that answers to `name`.
std::optional<fs::path> FileAnswering(const fs::path& folder, const std::string& name) {
    std::error_code error;
    std::vector<fs::path> files;
    // The error_code overloads make a missing folder end the loop with an empty list instead of
    // throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    // Directory iteration has no defined order. Sorting makes the choice repeatable: "logo.jpg"
    // wins over "logo.png" for "logo".
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::vector<std::string> names = AssetNamesOf(file.filename().string());
        if (std::find(names.begin(), names.end(), name) != names.end()) return file;
    }
    return std::nullopt;
}

}  // namespace

fs::path Resources::Folder() { return Application::readonlyPath() / kFolder; }

// The raw pointer outlives the temporary shared_ptr because LoadedAssets holds another reference.
Object* Resources::Load(const std::string& path) { return LoadShared(path).get(); }

std::shared_ptr<Object> Resources::LoadShared(const std::string& path) {
    LoadedAssets& loaded = LoadedAssets::Current();
    const std::string key = "asset:" + path;
    if (std::shared_ptr<Object> known = loaded.Resource(key)) return known;
    if (!IsSafeRelativePath(path)) return nullptr;
    const fs::path relative = fs::path(path).lexically_normal();
    // A path that ends in a slash, such as "ui/", names a folder and has no file name to look for.
    if (!relative.has_filename()) return nullptr;
    const std::optional<fs::path> file = FileAnswering(Folder() / relative.parent_path(), relative.filename().string());
    if (!file) return nullptr;
    try {
        // An atlas's pictures are named from the resources folder, as in an archive.
        const auto readResource = [](std::string_view picture) {
            // Joining an absolute path with / would replace the folder altogether, and ".."
            // segments would climb out of it, so picture names get the same check as resource
            // paths.
            if (!IsSafeRelativePath(picture)) throw FormatError("refused picture path " + std::string(picture));
            return ReadFileBytes(Folder() / picture);
        };
        std::shared_ptr<Object> asset =
            AssetDecoder::Decode(file->filename().string(), ReadFileBytes(*file), readResource);
        loaded.KeepResource(key, asset);
        return asset;
    } catch (...) {
        // Failures of reading and of decoding alike end here, as a log line and nullptr.
        Log::Error("Resources: " + path + ": " + CurrentErrorText());
        return nullptr;
    }
}

Sprite* Resources::LoadSprite(const std::string& path) {
    LoadedAssets& loaded = LoadedAssets::Current();
    const std::string key = "sprite:" + path;
    // The static_cast relies on the prefix: only this method stores under "sprite:", and it stores
    // nothing but sprites.
    if (std::shared_ptr<Object> known = loaded.Resource(key)) return static_cast<Sprite*>(known.get());
    // A resource that is missing or is not a picture leaves this null, and no sprite is made or
    // kept.
    auto texture = std::dynamic_pointer_cast<Texture2D>(LoadShared(path));
    if (!texture) return nullptr;
    SpritePtr sprite = Sprite::Create(texture->name(), texture);
    loaded.KeepResource(key, sprite);
    return sprite.get();
}

}  // namespace quarnel::platform
