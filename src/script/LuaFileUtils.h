#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// One opened script archive: entries by name.
class ScriptArchive {
public:
    virtual ~ScriptArchive() = default;
    virtual std::optional<std::vector<std::uint8_t>> ReadEntry(const std::string& entryName) = 0;
};

// The binding runtime's file reader: module name resolution over search
// patterns, and the read every DoFile and require goes through. The most
// recently constructed instance is the process-wide reader.
class LuaFileUtils {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Opens an asset archive file; nullptr when it cannot be read. Set by the
    // archive layer; without one, archive mode is refused at start
    // (AppConst::CheckLuaBundleMode).
    using ArchiveOpener = std::function<std::unique_ptr<ScriptArchive>(const std::filesystem::path&)>;

    LuaFileUtils();
    virtual ~LuaFileUtils();
    LuaFileUtils(const LuaFileUtils&) = delete;
    LuaFileUtils& operator=(const LuaFileUtils&) = delete;

    static LuaFileUtils* Instance();
    static void SetArchiveOpener(ArchiveOpener opener);
    static bool HasArchiveOpener();

    virtual void Dispose();
    // The file's bytes, or nothing when it cannot be found. Throws IoError
    // when a file found cannot be read.
    virtual std::optional<Bytes> ReadFile(const std::string& fileName);
    // The searched paths, for the not-found message.
    virtual std::string FindFileError(const std::string& fileName) const;

    // Adds a folder as the pattern <folder>/?.lua ("\" becomes "/").
    void AddSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // The existing file a module or file name resolves to. Resolved paths stay
    // inside the search folders.
    std::optional<std::filesystem::path> FindFile(const std::string& fileName) const;

    // Archive mode: registers the archive "lua/<name>.bndl" under the data path.
    void AddBundle(const std::string& bundleName, const std::filesystem::path& dataPath);
    // Archive mode read: archive "lua[_<folder>]", entry "<file>.lua.bytes".
    std::optional<Bytes> ReadZipFile(const std::string& fileName);
    bool HasBundle(const std::string& archiveName) const { return zipMap_.count(archiveName) != 0; }

    bool beZip = false;

private:
    bool InsideSearchFolders(const std::filesystem::path& path) const;

    std::vector<std::string> searchPaths_;
    std::map<std::string, std::unique_ptr<ScriptArchive>> zipMap_;
};

}  // namespace quarnel
