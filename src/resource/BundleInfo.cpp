/*
 * Converts one resource-list entry to and from JSON. FromJson starts from the default values and
 * lets ReadMember overwrite those the object holds, so what ToJson writes reads back unchanged.
 */
#include "resource/BundleInfo.h"

#include "platform/core/Error.h"

namespace quarnel {
namespace {

template <class T>
void ReadMember(const nlohmann::json& object, const char* key, T& target) {
    const auto found = object.find(key);
    if (found == object.end()) return;
    try {
        // An explicit null is present and so counts as the wrong type; only an absent member keeps
        // its default.
        target = found->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw platform::FormatError(std::string("Resource list member \"") + key + "\" has the wrong type");
    }
}

}  // namespace

// The parameter `name` has been moved from by the time `assets` is set, so the member is read;
// this relies on `name` being declared before `assets`. A given but empty list stays empty.
BundleInfo::BundleInfo(std::string name, std::string path, std::int64_t crc, std::int64_t size, bool late,
                       std::optional<std::vector<std::string>> assets, std::vector<std::string> dependencies)
    : name(std::move(name)),
      path(std::move(path)),
      crc(crc),
      size(size),
      late(late),
      assets(assets ? std::move(*assets) : std::vector<std::string>{this->name}),
      dependencies(std::move(dependencies)) {}

nlohmann::ordered_json BundleInfo::ToJson() const {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["name"] = name;
    value["path"] = path;
    value["crc"] = crc;
    value["size"] = size;
    value["late"] = late;
    value["assets"] = assets;
    value["dependencies"] = dependencies;
    return value;
}

BundleInfo BundleInfo::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) throw platform::FormatError("Resource list entry is not an object");
    BundleInfo info;
    ReadMember(value, "name", info.name);
    ReadMember(value, "path", info.path);
    ReadMember(value, "crc", info.crc);
    ReadMember(value, "size", info.size);
    ReadMember(value, "late", info.late);
    ReadMember(value, "assets", info.assets);
    ReadMember(value, "dependencies", info.dependencies);
    return info;
}

}  // namespace quarnel
