/*
 * Keeps a resource list in memory and turns it to and from JSON text on disk. Load and LoadStored
 * read a file and pass it to Parse; Save writes what ToText gives. Parse fills a local container
 * and returns it only when the whole text is accepted, so a failed load leaves existing lists
 * untouched.
 */
#include "resource/BundleContainer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"

#include <fstream>

namespace quarnel {

void BundleContainer::Clear() {
    version.clear();
    bundles.clear();
}

BundleContainer BundleContainer::Load(const std::filesystem::path& filePath) {
    return Parse(platform::ReadFileText(filePath));
}

std::optional<BundleContainer> BundleContainer::LoadStored(const std::filesystem::path& filePath) {
    std::error_code error;
    // A size that cannot be read comes back as the largest value, not 0, so such a file goes on to
    // Load instead of counting as empty.
    if (!std::filesystem::is_regular_file(filePath, error) || std::filesystem::file_size(filePath, error) == 0) {
        return std::nullopt;
    }
    return Load(filePath);
}

void BundleContainer::Save(const std::filesystem::path& directoryPath, const std::string& fileName, bool) const {
    std::filesystem::create_directories(directoryPath);
    const auto filePath = directoryPath / (fileName + ".dat");
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    out << ToText();
    // Closing flushes the buffer, so the check after it also catches a write that fails only then.
    out.close();
    if (!out) throw platform::IoError("Cannot write " + filePath.string());
}

void BundleContainer::AddAssetsInfo(const std::string& key, const BundleInfo& data) {
    if (!bundles.emplace(key, data).second) platform::Log::Warning("Repeat to add : " + data.path + " : " + key);
}

// Looks up by the entry's name and compares only crc: the same crc with another path or size
// counts as unchanged.
bool BundleContainer::IsNewOrChanged(const BundleInfo& entry) const {
    const auto found = bundles.find(entry.name);
    return found == bundles.end() || found->second.crc != entry.crc;
}

BundleContainer BundleContainer::Parse(const std::string& text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Syntax errors and numbers too large for a double alike.
        throw platform::FormatError(std::string("Resource list is not valid JSON: ") + error.what());
    }
    if (!document.is_object()) throw platform::FormatError("Resource list is not a JSON object");
    BundleContainer container;
    // Both members are optional: {} gives an empty list.
    if (const auto found = document.find("version"); found != document.end()) {
        if (!found->is_string()) throw platform::FormatError("Resource list member \"version\" has the wrong type");
        container.version = found->get<std::string>();
    }
    if (const auto found = document.find("bundles"); found != document.end()) {
        if (!found->is_object()) throw platform::FormatError("Resource list member \"bundles\" has the wrong type");
        for (const auto& [key, value] : found->items()) container.bundles.emplace(key, BundleInfo::FromJson(value));
    }
    return container;
}

std::string BundleContainer::ToText() const {
    // The ordered type keeps version ahead of bundles; plain json would sort the names.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["version"] = version;
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    for (const auto& [key, info] : bundles) entries[key] = info.ToJson();
    document["bundles"] = std::move(entries);
    return document.dump(2);
}

}  // namespace quarnel
