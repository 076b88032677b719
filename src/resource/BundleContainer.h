#pragma once

#include "resource/BundleInfo.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quarnel {

// A resource list: a version label and entries keyed by name, kept (and
// written) in ascending name order.
class BundleContainer {
public:
    std::string version;
    std::map<std::string, BundleInfo> bundles;

    void Clear();
    // Throws IoError when the file cannot be read, FormatError when it is not
    // a resource list.
    static BundleContainer Load(const std::filesystem::path& filePath);
    // A stored list: none when the file is missing or empty.
    static std::optional<BundleContainer> LoadStored(const std::filesystem::path& filePath);
    // Writes directoryPath/fileName.dat, creating the folder; `isCrypt` has no
    // effect.
    void Save(const std::filesystem::path& directoryPath, const std::string& fileName, bool isCrypt) const;
    // A key already present keeps its entry; the repeat is logged.
    void AddAssetsInfo(const std::string& key, const BundleInfo& data);

    // True when this list has no entry of the entry's name, or one with
    // another crc.
    bool IsNewOrChanged(const BundleInfo& entry) const;

    static BundleContainer Parse(const std::string& text);
    // Two-space indentation, one member per line.
    std::string ToText() const;
};

}  // namespace quarnel
