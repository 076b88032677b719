/*
 * Resolves script names to bytes, either from files under the search folders or from opened
 * archives, as beZip decides in ReadFile. AddSearchPath supplies the patterns that FindFile tries
 * in order, and AddBundle fills the archive map that ReadZipFile looks in. The archive opener is
 * shared by all instances and must be set before AddBundle, which otherwise registers nothing.
 */
#include "script/LuaFileUtils.h"

#include "platform/core/AsciiCase.h"
#include "platform/core/WholeFile.h"

#include <algorithm>
#include <cctype>

namespace quarnel {
namespace {

// Not owned. Each constructor overwrites it, and destroying the current reader leaves null, not
// the reader before it.
LuaFileUtils* instance = nullptr;
LuaFileUtils::ArchiveOpener archiveOpener;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ReplaceAll(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string FolderOf(const std::string& pattern) {
    const auto q = pattern.find('?');
    return pattern.substr(0, q == std::string::npos ? pattern.size() : q);
}

}  // namespace

LuaFileUtils::LuaFileUtils() { instance = this; }

LuaFileUtils::~LuaFileUtils() {
    // An older reader may be destroyed after a newer one took over; the test keeps it from
    // clearing the newer one's entry.
    if (instance == this) instance = nullptr;
}

LuaFileUtils* LuaFileUtils::Instance() { return instance; }

void LuaFileUtils::SetArchiveOpener(ArchiveOpener opener) { archiveOpener = std::move(opener); }

bool LuaFileUtils::HasArchiveOpener() { return static_cast<bool>(archiveOpener); }

// Drops the patterns and closes the held archives, but the object stays registered as Instance().
void LuaFileUtils::Dispose() {
    searchPaths_.clear();
    zipMap_.clear();
}

void LuaFileUtils::AddSearchPath(const std::string& folder) {
    std::string pattern = ReplaceAll(folder, '\\', '/');
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "?.lua";
    // A folder added twice keeps its first place, so the search order does not change.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), pattern) == searchPaths_.end()) {
        searchPaths_.push_back(pattern);
    }
}

// Compares normalized paths, so ".." is folded before the test: under "/app/lua/", the name "../x"
// becomes "/app/x.lua" and does not match. The folder's trailing slash also keeps "/app/lua2/"
// from matching.
bool LuaFileUtils::InsideSearchFolders(const std::filesystem::path& path) const {
    const std::string normal = path.lexically_normal().generic_string();
    for (const auto& pattern : searchPaths_) {
        const std::string folder = std::filesystem::path(FolderOf(pattern)).lexically_normal().generic_string();
        if (normal.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
}

std::optional<std::filesystem::path> LuaFileUtils::FindFile(const std::string& fileName) const {
    if (fileName.empty()) return std::nullopt;
    std::error_code error;
    const std::filesystem::path given(fileName);
    // An absolute name is not combined with the patterns, but it must still lie in one of their
    // folders.
    if (given.is_absolute()) {
        std::filesystem::path path = EndsWith(fileName, ".lua") ? given : std::filesystem::path(fileName + ".lua");
        if (InsideSearchFolders(path) && std::filesystem::is_regular_file(path, error)) return path;
        return std::nullopt;
    }
    // The pattern brings its own ".lua", so the ending is removed first; "ui/main" and
    // "ui/main.lua" find the same file. The first pattern with an existing file wins.
    std::string name = EndsWith(fileName, ".lua") ? fileName.substr(0, fileName.size() - 4) : fileName;
    for (const auto& pattern : searchPaths_) {
        std::string candidate = pattern;
        candidate.replace(candidate.find('?'), 1, name);
        const std::filesystem::path path(candidate);
        if (InsideSearchFolders(path) && std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

std::string LuaFileUtils::FindFileError(const std::string& fileName) const {
    std::string name = EndsWith(fileName, ".lua") ? fileName.substr(0, fileName.size() - 4) : fileName;
    std::string text;
    for (const auto& pattern : searchPaths_) {
        std::string candidate = pattern;
        candidate.replace(candidate.find('?'), 1, name);
        // Each entry starts with a line break, so the text can be appended directly to an error
        // message.
        text += "\n\tno file '" + candidate + "'";
    }
    return text;
}

std::optional<LuaFileUtils::Bytes> LuaFileUtils::ReadFile(const std::string& fileName) {
    // The two modes do not mix: a name missing from the archives is not looked for on disk.
    if (beZip) return ReadZipFile(fileName);
    auto path = FindFile(fileName);
    if (!path) return std::nullopt;
    return platform::ReadFileBytes(*path);
}

// Returns silently when there is no opener, no such file or no readable archive; HasBundle tells
// whether it worked. Registering a name again replaces the earlier archive.
void LuaFileUtils::AddBundle(const std::string& bundleName, const std::filesystem::path& dataPath) {
    const std::filesystem::path path = dataPath / platform::AsciiLower(bundleName);
    std::error_code error;
    if (!archiveOpener || !std::filesystem::is_regular_file(path, error)) return;
    auto archive = archiveOpener(path);
    if (!archive) return;
    std::string name = platform::AsciiLower(bundleName);
    // The key is the lower-case name without folder prefix and ending: "lua/Lua_UI.bndl" is stored
    // as "lua_ui", the form ReadZipFile builds.
    if (name.rfind("lua/", 0) == 0) name.erase(0, 4);
    if (EndsWith(name, ".bndl")) name.erase(name.size() - 5);
    zipMap_[name] = std::move(archive);
}

// The folder selects the archive and the last part the entry: "UI/Main/Panel" reads
// "Panel.lua.bytes" from "lua_ui_main". Only the archive name is lower-cased, and a name without a
// folder uses "lua".
std::optional<LuaFileUtils::Bytes> LuaFileUtils::ReadZipFile(const std::string& fileName) {
    std::string archiveName = "lua";
    std::string entry = fileName;
    const auto slash = fileName.rfind('/');
    if (slash != std::string::npos) {
        archiveName += "_" + ReplaceAll(platform::AsciiLower(fileName.substr(0, slash)), '/', '_');
        entry = fileName.substr(slash + 1);
    }
    if (!EndsWith(entry, ".lua")) entry += ".lua";
    entry += ".bytes";
    auto it = zipMap_.find(archiveName);
    if (it == zipMap_.end()) return std::nullopt;
    return it->second->ReadEntry(entry);
}

}  // namespace quarnel
