#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarnel {

// What the framework loader knows of its archives: per archive path its
// content hash (MD5 hex of the archive's bytes) and the archives it needs.
// Stored as JSON:
//   {"archives": {"ui/main.bndl": {"hash": "...", "dependencies": ["ui/common.bndl"]}}}
struct ArchiveManifest {
    struct Entry {
        std::string hash;
        std::vector<std::string> dependencies;
    };

    std::map<std::string, Entry> archives;

    // Throws FormatError naming what is wrong.
    static ArchiveManifest Parse(const std::string& text);

    std::vector<std::string> GetAllArchives() const;
    // None for an archive the manifest does not list.
    std::vector<std::string> GetAllDependencies(const std::string& path) const;
    std::string GetArchiveHash(const std::string& path) const;
};

}  // namespace quarnel
