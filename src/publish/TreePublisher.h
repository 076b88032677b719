#pragma once

#include "script/CryptUtils.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quarnel::publish {

// Where a build for a distribution channel can be obtained.
struct DownloadLocation {
    std::string platform;
    std::string url;
};

struct PublishOptions {
    std::filesystem::path source;
    // The folder served as the file server's base address.
    std::filesystem::path out;
    std::string appVersion;
    std::string resourceVersion;
    ScriptCipherKey cipher;
    // Published as "Lua/QuarnelRuntime.lua" unless the source has its own.
    std::filesystem::path runtimeScript;
    // Merged into the download-location map when given.
    std::optional<DownloadLocation> downloadLocation;
};

struct PublishReport {
    std::size_t scripts = 0;
    std::size_t dataFiles = 0;
    std::size_t imageFiles = 0;
    std::size_t archives = 0;
    std::size_t packages = 0;
};

// Publishes one resource version of a source folder (see SourceTree) into a
// file-server tree:
//
//   out/<resourceVersion>/LuaScripts/, ResourcesPacked/, Android/...
//   out/ResourcePath_ANDROID.dat   the version map, <appVersion> -> <resourceVersion>
//   out/APP_DownloadPath.dat       the download-location map
//
// Both maps are merged with the files already there; other resource versions
// stay beside the new one. The same source always gives the same bytes.
class TreePublisher {
public:
    static constexpr std::string_view RUNTIME_SCRIPT = "Lua/QuarnelRuntime.lua";

    // The script runtime's base script that comes with the tool.
    static std::filesystem::path DefaultRuntimeScript();

    // Checks every name before anything is written; throws SourceError for a
    // refused source, ArgumentError for a bad version, IoError or FormatError
    // when the tree cannot be written (the served tree is then unchanged).
    static PublishReport Publish(const PublishOptions& options);
};

}  // namespace quarnel::publish
