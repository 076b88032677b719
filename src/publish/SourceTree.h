#pragma once

#include "pack/Bytes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::publish {

// One file of the source folder.
struct SourceFile {
    // The name the lists carry, relative to the group's own root, "/"-separated.
    std::string path;
    std::filesystem::path file;

    // Throws IoError when the file cannot be read.
    pack::Bytes Read() const;
};

// A named folder of files: a data-pack or image-pack list, or an asset archive.
struct SourceGroup {
    std::string name;
    // In ascending order of path.
    std::vector<SourceFile> files;
};

// A file pack: the asset archives it carries.
struct SourcePackage {
    std::string name;
    std::vector<SourceGroup> archives;
};

// The source folder of one publication, every name checked and every group
// sorted, so that the same folder always publishes the same tree:
//
//   lua/...                      scripts, listed as "Lua/..."
//   data/<list>/...              data-pack list "<list>.dat", paths "<list>/..."
//   images/<list>/...            image-pack list "<list>.dat", paths "<list>/..."
//   archives/<name>/...          one asset archive "<name>"
//   packages/<pack>/<name>/...   asset archive "<name>", carried by pack "<pack>"
//
// Other entries of the source folder are not published.
struct SourceTree {
    std::vector<SourceFile> scripts;
    std::vector<SourceGroup> dataLists;
    std::vector<SourceGroup> imageLists;
    std::vector<SourceGroup> archives;
    std::vector<SourcePackage> packages;

    // Throws SourceError for a refused name, a file out of place, an empty
    // archive, an archive name used twice or a file too large for the lists.
    static SourceTree Scan(const std::filesystem::path& root);
};

}  // namespace quarnel::publish
