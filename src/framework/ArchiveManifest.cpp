/*
 * Turns manifest JSON into a map sorted by archive path and answers lookups from it with copies.
 * Parse checks the outer shape and hands each member to ParseEntry, so one bad entry throws and no
 * partial manifest is returned.
 */
#include "framework/ArchiveManifest.h"

#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

namespace quarnel {
namespace {

// Both members are optional: a missing one leaves the hash or list empty, while one of the wrong
// type, null included, throws. Other members are ignored.
ArchiveManifest::Entry ParseEntry(const std::string& path, const nlohmann::json& value) {
    const std::string where = "manifest entry \"" + path + "\"";
    if (!value.is_object()) throw platform::FormatError(where + " must be an object");
    ArchiveManifest::Entry entry;
    if (auto hash = value.find("hash"); hash != value.end()) {
        if (!hash->is_string()) throw platform::FormatError(where + ": \"hash\" must be a string");
        entry.hash = hash->get<std::string>();
    }
    if (auto dependencies = value.find("dependencies"); dependencies != value.end()) {
        if (!dependencies->is_array()) throw platform::FormatError(where + ": \"dependencies\" must be an array");
        for (const nlohmann::json& dependency : *dependencies) {
            if (!dependency.is_string()) throw platform::FormatError(where + ": a dependency must be a string");
            entry.dependencies.push_back(dependency.get<std::string>());
        }
    }
    return entry;
}

}  // namespace

ArchiveManifest ArchiveManifest::Parse(const std::string& text) {
    nlohmann::json document;
    // The library's exception becomes a FormatError, so callers handle one type for bad text and
    // bad structure.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw platform::FormatError(std::string("manifest is not valid JSON: ") + e.what());
    }
    // An array or scalar at the top yields end() and gets the same error as a missing "archives".
    auto archives = document.is_object() ? document.find("archives") : document.end();
    if (archives == document.end() || !archives->is_object()) {
        throw platform::FormatError("manifest needs an \"archives\" object");
    }
    ArchiveManifest manifest;
    for (const auto& [path, value] : archives->items()) manifest.archives.emplace(path, ParseEntry(path, value));
    return manifest;
}

std::vector<std::string> ArchiveManifest::GetAllArchives() const {
    std::vector<std::string> paths;
    for (const auto& [path, entry] : archives) paths.push_back(path);
    return paths;
}

// Direct dependencies only, in manifest order; theirs are not followed.
std::vector<std::string> ArchiveManifest::GetAllDependencies(const std::string& path) const {
    auto found = archives.find(path);
    return found == archives.end() ? std::vector<std::string>{} : found->second.dependencies;
}

// Empty for an unlisted archive and also for an entry without a hash.
std::string ArchiveManifest::GetArchiveHash(const std::string& path) const {
    auto found = archives.find(path);
    return found == archives.end() ? std::string{} : found->second.hash;
}

}  // namespace quarnel
