/*
 * Turns a source folder into a sorted, checked description of what to publish. Scan walks the
 * known subfolders; GroupsBelow makes a named group of each folder one level down, and FilesBelow
 * collects the files under it at any depth. Names are checked as they are found, list prefixes are
 * added afterwards, and archive names are compared across the whole tree at the end. Only paths
 * are kept: contents are loaded later through SourceFile::Read.
 */
#include "publish/SourceTree.h"

#include "platform/core/PrintableText.h"
#include "publish/ListPath.h"
#include "publish/SourceError.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace quarnel::publish {
namespace {

namespace fs = std::filesystem;

// Sizes in the lists are 32-bit.
constexpr std::uintmax_t kMaxFileSize = std::numeric_limits<std::int32_t>::max();

template <typename T>
void SortByName(std::vector<T>& items) {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.name < b.name; });
}

// directory_iterator promises no order, so without the sort a folder with two bad entries could
// report a different one from run to run.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Every regular file below `folder`, named relative to it and checked.
std::vector<SourceFile> FilesBelow(const fs::path& folder, const fs::path& root) {
    // Paths are made relative twice: to `root` for messages, so the user sees "data/ui/a.png", and
    // to `folder` for the lists, which gives "a.png" when `folder` is "data/ui".
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path shown = fs::relative(entry.path(), root);
        if (entry.is_directory()) {
            // is_directory follows links, so a linked folder arrives here, but the iterator does
            // not descend into it by default. Without this refusal its files would be left out
            // silently.
            if (entry.is_symlink()) {
                throw SourceError("publish: refused " + platform::EscapeUnprintable(shown.generic_string()) +
                                  ": links to folders are not followed");
            }
            continue;
        }
        if (!entry.is_regular_file()) {
            throw SourceError("publish: refused " + platform::EscapeUnprintable(shown.generic_string()) +
                              ": not a regular file");
        }
        // A file of 2147483647 bytes still passes; one byte more is refused.
        if (entry.file_size() > kMaxFileSize) {
            throw SourceError("publish: refused " + platform::EscapeUnprintable(shown.generic_string()) +
                              ": larger than the lists' 32-bit sizes");
        }
        std::string path = fs::relative(entry.path(), folder).generic_string();
        ListPath::Check(path, shown);
        files.push_back({std::move(path), entry.path()});
    }
    // Sorting waits until all files are collected because the iterator's order is unspecified.
    // TreePublisher's binary search over the scripts relies on this ascending order.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// The subfolders of `folder` as named groups; a file directly in `folder` is
// out of place.
std::vector<SourceGroup> GroupsBelow(const fs::path& folder, const fs::path& root, const char* what) {
    std::vector<SourceGroup> groups;
    // A missing folder means no groups, which makes data, images and archives each optional in a
    // source folder.
    if (!fs::is_directory(folder)) return groups;
    for (const fs::path& entry : SortedEntries(folder)) {
        const fs::path shown = fs::relative(entry, root);
        if (!fs::is_directory(entry)) {
            throw SourceError("publish: refused " + platform::EscapeUnprintable(shown.generic_string()) +
                              ": files here belong in " + what + " folder");
        }
        const std::string name = entry.filename().string();
        ListPath::CheckBareName(name, shown);
        // An empty subfolder becomes a group without files. That is accepted for data and image
        // lists; for archives the caller rejects it through RequireFiles.
        groups.push_back({name, FilesBelow(entry, root)});
    }
    SortByName(groups);
    return groups;
}

// List paths of a data or image list start with the list's own folder.
void PrefixWithListName(std::vector<SourceGroup>& lists) {
    // For list "ui", the file "a/b.png" becomes "ui/a/b.png". Both parts have passed ListPath by
    // now, and a prefix shared by the whole group leaves its order intact.
    for (SourceGroup& list : lists) {
        for (SourceFile& file : list.files) file.path = list.name + "/" + file.path;
    }
}

// `folder` serves only the message; whether the archive is empty is judged from the files already
// collected.
void RequireFiles(const SourceGroup& archive, const fs::path& folder) {
    if (archive.files.empty()) {
        throw SourceError("publish: refused " + platform::EscapeUnprintable(folder.generic_string()) +
                          ": an asset archive needs at least one file");
    }
}

// Archives are published side by side in one folder whether or not a pack carries them, so a name
// must be unique over the loose archives and all packages together.
void RequireUniqueArchiveNames(const SourceTree& tree) {
    std::set<std::string> names;
    auto add = [&names](const std::string& name, const std::string& shown) {
        // "ResourceList" is the entry name of the resource list inside a pack.
        if (name == "ResourceList") {
            throw SourceError("publish: refused " + shown + ": \"ResourceList\" is reserved for the resource list");
        }
        if (!names.insert(name).second) {
            throw SourceError("publish: refused " + shown + ": another asset archive has the same name");
        }
    };
    // Loose archives are entered first, so when "archives/ui" and "packages/base/ui" clash, the
    // message names the packaged one.
    for (const SourceGroup& archive : tree.archives) add(archive.name, "archives/" + archive.name);
    for (const SourcePackage& package : tree.packages) {
        for (const SourceGroup& archive : package.archives) {
            add(archive.name, "packages/" + package.name + "/" + archive.name);
        }
    }
}

}  // namespace

// Runs when a publisher asks for the bytes, so a file that has vanished since the scan fails here
// and not in Scan.
pack::Bytes SourceFile::Read() const {
    try {
        return platform::ReadFileBytes(file);
    } catch (const platform::IoError& error) {
        throw platform::IoError(std::string("publish: ") + error.what());
    }
}

SourceTree SourceTree::Scan(const fs::path& root) {
    if (!fs::is_directory(root)) throw SourceError("publish: no such source folder: " + root.string());
    SourceTree tree;
    if (fs::is_directory(root / "lua")) {
        tree.scripts = FilesBelow(root / "lua", root);
        // The prefix goes on after the sort and is the same for every script, so the list stays in
        // order for the later insertion of the runtime script.
        for (SourceFile& script : tree.scripts) script.path = "Lua/" + script.path;
    }
    tree.dataLists = GroupsBelow(root / "data", root, "a data-pack list");
    PrefixWithListName(tree.dataLists);
    tree.imageLists = GroupsBelow(root / "images", root, "an image-pack list");
    PrefixWithListName(tree.imageLists);
    tree.archives = GroupsBelow(root / "archives", root, "an asset archive");
    for (const SourceGroup& archive : tree.archives) RequireFiles(archive, fs::path("archives") / archive.name);

    // Packages are nested one level deeper than the other kinds, so this loop handles the package
    // folders and GroupsBelow then treats each subfolder of a package as an archive.
    if (fs::is_directory(root / "packages")) {
        for (const fs::path& entry : SortedEntries(root / "packages")) {
            const fs::path shown = fs::relative(entry, root);
            if (!fs::is_directory(entry)) {
                throw SourceError("publish: refused " + platform::EscapeUnprintable(shown.generic_string()) +
                                  ": files here belong in a package folder");
            }
            const std::string name = entry.filename().string();
            ListPath::CheckBareName(name, shown);
            SourcePackage package{name, GroupsBelow(entry, root, "an asset archive")};
            for (const SourceGroup& archive : package.archives) RequireFiles(archive, shown / archive.name);
            tree.packages.push_back(std::move(package));
        }
        SortByName(tree.packages);
    }
    // This has to come last, since it compares the loose archives with those of the packages and
    // needs both filled in.
    RequireUniqueArchiveNames(tree);
    return tree;
}

}  // namespace quarnel::publish
