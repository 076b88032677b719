#include "platform/assets/Resources.h"

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

bool StaysInside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    return std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

// The first file (in name order) of `folder` that answers to `name`.
std::optional<fs::path> FileAnswering(const fs::path& folder, const std::string& name) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::vector<std::string> names = AssetNamesOf(file.filename().string());
        if (std::find(names.begin(), names.end(), name) != names.end()) return file;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IoError("cannot read " + file.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

fs::path Resources::Folder() { return Application::readonlyPath() / kFolder; }

Object* Resources::Load(const std::string& path) {
    LoadedAssets& loaded = LoadedAssets::Current();
    if (Object* known = loaded.Resource(path)) return known;
    const fs::path relative = fs::path(path).lexically_normal();
    if (!StaysInside(relative) || !relative.has_filename()) return nullptr;
    const std::optional<fs::path> file = FileAnswering(Folder() / relative.parent_path(), relative.filename().string());
    if (!file) return nullptr;
    try {
        return loaded.KeepResource(path, AssetDecoder::Decode(file->filename().string(), ReadBytes(*file)));
    } catch (...) {
        Log::Error("Resources: " + path + ": " + CurrentErrorText());
        return nullptr;
    }
}

}  // namespace quarnel::platform
