#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// One entry of a resource list.
struct BundleInfo {
    std::string name;
    std::string path;
    std::int64_t crc = 0;
    std::int64_t size = 0;
    bool late = false;
    std::vector<std::string> assets;
    std::vector<std::string> dependencies;

    BundleInfo() = default;
    // Without `assets` the entry lists its own name as its only asset.
    BundleInfo(std::string name, std::string path, std::int64_t crc, std::int64_t size, bool late,
               std::optional<std::vector<std::string>> assets, std::vector<std::string> dependencies);

    // Members in list order: name, path, crc, size, late, assets, dependencies.
    nlohmann::ordered_json ToJson() const;
    // Unknown members are ignored, missing ones keep their defaults; a member
    // of the wrong JSON type is a FormatError.
    static BundleInfo FromJson(const nlohmann::json& value);
};

}  // namespace quarnel
