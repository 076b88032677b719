/*
 * Settles which resource version the client runs on and builds the server addresses and store
 * paths used to load from it. Configure supplies the base address, CheckVersion fetches the
 * version map and sets resourceVersion, and the server address builders then insert that version.
 * When the map has no entry for BundleVersion, control passes to DownloadApp, which looks up a
 * download address and offers it in a dialog. The settings are one process-wide record, so
 * Configure has to run before an address is built.
 */
#include "resource/NeritResourceManager.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/web/FileAddress.h"
#include "platform/web/LogAddress.h"
#include "platform/web/Reachability.h"
#include "platform/web/WebRequest.h"
#include "resource/LoggedRequest.h"
#include "resource/ResourceVersion.h"
#include "resource/ServerMap.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "ui/UIEvent.h"

#include <charconv>
#include <ctime>
#include <map>
#include <optional>
#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

struct ServerSettings {
    std::string httpPath;
    std::string downloadPlatform;
};

// Created on first use and shared by Configure and the getters; both strings are empty until
// Configure fills them.
ServerSettings& Settings() {
    static ServerSettings settings;
    return settings;
}

bool NetworkReachable() {
    return platform::Reachability::Current() != platform::NetworkReachability::NotReachable;
}

using Pairs = ServerMap::Pairs;

// GET that blocks until done; the records of its body, or nullopt on any
// failure, logged with the address and its cause.
std::optional<Pairs> FetchPairs(const std::string& address, const char* key, const char* value) {
    auto request = platform::WebRequest::Get(address);
    request->SendBlocking();
    if (FailedLogged(*request, address)) return std::nullopt;
    // A request that succeeds can still carry a body of the wrong shape, so parsing is a second
    // way to fail, with its own log entry.
    std::optional<Pairs> pairs = ServerMap::ReadPairs(request->text(), key, value);
    if (!pairs) {
        platform::Log::Error(platform::LogAddress(address) + " : not a JSON array of \"" + key + "\" and \"" + value +
                             "\" records");
    }
    return pairs;
}

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

void NeritResourceManager::Configure(const platform::AppConfig& config) {
    std::string httpPath = config.RequireString("http_path");
    // Addresses are made by plain concatenation, so the slash must be there already: "base/" and
    // version "1.4" give "base/1.4/".
    if (httpPath.empty() || httpPath.back() != '/') throw platform::ConfigError("app.json: \"http_path\" must end in \"/\"");
    // Both values are read before the assignment, so an exception from the second lookup leaves
    // the earlier settings whole.
    Settings() = {httpPath, config.RequireString("download_platform")};
}

const std::string& NeritResourceManager::HTTP_PATH() { return Settings().httpPath; }
const std::string& NeritResourceManager::Project_DownloadPlatform() { return Settings().downloadPlatform; }

std::string NeritResourceManager::CacheStamp() {
    // Local time as an OLE Automation date: days since 1899-12-30 with the
    // time of day as the fraction.
    auto now = std::chrono::system_clock::now();
    // Whole seconds serve only to find the local offset from UTC; the fraction of a second comes
    // from `now` below.
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    double sinceEpoch = std::chrono::duration<double>(now.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff);
    // 25569 is the day number of 1970-01-01 on this scale. Local noon on 1970-01-02 is 129600
    // seconds, or 1.5 days, and gives 25570.5.
    double oleDate = 25569.0 + sinceEpoch / 86400.0;
    char buffer[64];
    // Eight decimals of a day resolve to about a millisecond, so stamps taken moments apart
    // differ. to_chars ignores the locale, which keeps the decimal point a "." in the address.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, oleDate, std::chars_format::fixed, 8);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// Reads resourceVersion at each call, so an address follows the version accepted last; one built
// while it is empty has an empty segment in its place.
std::string NeritResourceManager::GetServerUrl() { return HTTP_PATH() + resourceVersion + "/"; }

std::string NeritResourceManager::GetResourcePath(const std::string& name) {
    return GetServerUrl() + "Android/Resources/" + name + "?" + CacheStamp();
}
std::string NeritResourceManager::GetBasePackagePath(const std::string& name) {
    return GetServerUrl() + "Android/BasePackage/" + name + "?" + CacheStamp();
}
std::string NeritResourceManager::GetPatchDataPath(const std::string& name) {
    return GetServerUrl() + "Android/PatchData/" + name + "?" + CacheStamp();
}
std::string NeritResourceManager::GetLuaPath(const std::string& name) {
    return GetServerUrl() + "LuaScripts/" + name + "?" + CacheStamp();
}
std::string NeritResourceManager::GetResourcePackedPath(const std::string& name) {
    return GetServerUrl() + "ResourcesPacked/" + name + "?" + CacheStamp();
}
std::string NeritResourceManager::GetCommonPath(const std::string& name, bool withPlatformText) {
    return GetServerUrl() + (withPlatformText ? std::string(PLATFORM_TEXT) + "/" : std::string()) + name + "?" +
           CacheStamp();
}

fs::path NeritResourceManager::GetResourceLocalPath(const std::string& name) {
    return platform::Application::dataPath() / name;
}
fs::path NeritResourceManager::GetResourcePackedLocalPath(const std::string& name) { return GetResourceLocalPath(name); }
std::string NeritResourceManager::GetResourceLocalUrl(const std::string& name) {
    // Escaped so that a store path holding "%", "?" or "#" reads back as itself.
    return platform::FileAddress::FromPath(GetResourceLocalPath(name));
}
fs::path NeritResourceManager::GetReadOnlyDataPath(const std::string& name) {
    return platform::Application::readonlyPath() / name;
}

// A copy in the local store wins over the server. The choice is made anew at each call, so a
// bundle stored later is picked up by the next one.
std::string NeritResourceManager::GetAssetUrl(const std::string& name) const {
    std::string archive = name + ".bndl";
    return fs::exists(GetResourceLocalPath(archive)) ? GetResourceLocalUrl(archive) : GetResourcePath(archive);
}

// Missing, unreadable and empty files all give "", so a caller cannot tell them apart.
std::string NeritResourceManager::ReadText(const std::string& fileName) {
    const fs::path path = GetResourceLocalPath(std::string(TextListRecord::Strip(fileName)));
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return "";
    try {
        return std::string(platform::WithoutByteOrderMark(platform::ReadFileText(path)));
    } catch (const platform::IoError& failure) {
        // Unreadable reads as absent, what every caller expects of a missing file.
        platform::Log::Warning(failure.what());
        return "";
    }
}

// Adds the byte order mark that ReadText takes off again. A name that RequireStoreName refuses
// throws before a folder or file is made.
void NeritResourceManager::WriteText(const std::string& fileName, const std::string& text) {
    // Empty text leaves an existing file as it was; it does not blank it.
    if (text.empty()) return;
    const std::string name(TextListRecord::Strip(fileName));
    RequireStoreName(name);
    fs::path path = GetResourceLocalPath(name);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // Whole or not at all: markers written here decide what a later start skips.
    StoredFile::WriteText(path, std::string(platform::kUtf8ByteOrderMark) + text);
}

// Returns true only once resourceVersion equals the server's entry for BundleVersion. Each false
// return has already put up a message or gone through DownloadApp, so the caller need not report
// the failure again.
bool NeritResourceManager::CheckVersion() {
    if (!NetworkReachable()) {
        ShowErrorMsg(ERRORTEXT_NETWORK);
        return false;
    }
    std::string address = HTTP_PATH() + RESOURCES_PATH_FILENAME + "?" + CacheStamp();
    platform::Log::Info("Load " + platform::LogAddress(address));
    // A body that is not the expected array fails like an unreachable server.
    auto entries = FetchPairs(address, "ExeVer", "DataVer");
    if (!entries) {
        ShowErrorMsg(ERRORTEXT_CONTENT_FTP);
        return false;
    }
    std::map<std::string, std::string> versions;
    // If an ExeVer is repeated, its last record wins.
    for (auto& [exe, data] : *entries) versions[exe] = data;
    auto found = versions.find(BundleVersion);
    if (found == versions.end()) {
        // No entry means the server has no data for this build, so a new app is offered instead of
        // resources.
        DownloadApp();
        return false;
    }
    // A version that is no plain token would reshape every later address:
    // the map is refused like one that cannot be read.
    if (!ResourceVersion::IsSafe(found->second)) {
        platform::Log::Error("Refused resource version \"" + found->second + "\" from " +
                             platform::LogAddress(address));
        ShowErrorMsg(ERRORTEXT_CONTENT_FTP);
        return false;
    }
    platform::Log::Info("Online Reosurce Version : " + found->second);
    // The first successful check adopts the server's version. Later checks only compare: with
    // "1.4" in use and "1.5" online, the check fails and "1.4" stays, so addresses never switch
    // version in the middle of a run.
    if (!resourceVersion.empty()) {
        platform::Log::Info("Current Reosurce Version : " + resourceVersion);
        if (resourceVersion != found->second) {
            ShowErrorMsg(ERRORTEXT_CHECK_DATA);
            return false;
        }
    }
    resourceVersion = found->second;
    return true;
}

void NeritResourceManager::DownloadApp() {
    if (!NetworkReachable()) {
        ShowErrorMsg(ERRORTEXT_NETWORK);
        return;
    }
    std::string address = HTTP_PATH() + APP_DOWNLOAD_PATH_FILENAME + "?" + CacheStamp();
    platform::Log::Info("Load " + platform::LogAddress(address));
    platform::Log::Info(std::string("ProjectSetting.BundleVersion ") + BundleVersion);
    auto entries = FetchPairs(address, "Platform", "Url");
    if (!entries) {
        ShowErrorMsg(ERRORTEXT_CONTENT_FTP);
        return;
    }
    std::string url;
    // The first record for the configured platform decides, even if its address is empty; later
    // duplicates are not looked at.
    for (const auto& [platformLabel, address2] : *entries) {
        if (platformLabel == Project_DownloadPlatform()) {
            url = address2;
            break;
        }
    }
    // Covers both a platform that is not listed and one listed with an empty address.
    if (url.empty()) {
        ShowErrorMsg(ERRORTEXT_APP_URL);
        return;
    }
    // Every tap opens the address again; the dialog stays and the game runs on.
    ShowDialog(ERRORTEXT_CONTENT_BINARY, platform::LogLevel::Warning, [url] {
        // The address is captured by value because the dialog can call this after DownloadApp has
        // returned. Anything but a web address is ignored, so the server's list cannot open other
        // kinds of link.
        if (IsWebAddress(url)) platform::Application::OpenURL(url);
    });
}

}  // namespace quarnel
