#include "resource/NeritResourceManager.h"

#include "platform/core/Error.h"
#include "platform/engine/Time.h"
#include "platform/web/WebRequest.h"
#include "resource/ExtensionUtil.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"
#include "script/LuaHelper.h"
#include "script/Util.h"

#include <fstream>
#include <iterator>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

void RefreshProgress() {
    if (NeritResourceManager::hasInstance()) NeritResourceManager::instance().UpdateUILoading();
}

void HandledOne() {
    NeritResourceManager::luaScriptsCount += 1;
    RefreshProgress();
}

bool Failed(const platform::WebRequest& request) { return request.isNetworkError() || request.isHttpError(); }

// True when the stored script matches the list's checksum; a stale copy is
// deleted so a failed download never leaves it in place.
bool StoredScriptIsCurrent(const fs::path& local, const TextListRecord& record) {
    if (!fs::exists(local)) return false;
    std::ifstream in(local, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (record.Matches(ExtensionUtil::MD5(bytes))) return true;
    fs::remove(local);
    return false;
}

void StoreScript(const fs::path& local, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(local, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw platform::IoError("cannot write " + local.string());
}

}  // namespace

void NeritResourceManager::UpdateLuaScripts() {
    luaInitialized = false;
    luaScriptsCount = 0;
    luaScriptsDownloadCount = 0;
    ShowLoadingText(LUA_UPDATE);
    nextUpdateTime = std::chrono::system_clock::now() + std::chrono::seconds(1);
    if (LuaHelper::IsApplePlatform && ReadText("DonwloadResource").empty()) {
        luaInitialized = true;
        return;
    }
    Coroutines::Start(UpdateLuaScriptsTask());
}

platform::Routine NeritResourceManager::UpdateLuaScriptsTask() {
    const double startTime = platform::Time::realtimeSinceStartup();
    std::string listAddress = GetLuaPath("LuaScripts.dat");
    auto list = platform::WebRequest::Get(listAddress)->SendWebRequest();
    Util::Log("Load " + listAddress);
    co_yield list;
    if (Failed(*list)) {
        Util::LogError(listAddress + " : " + list->error());
        ShowErrorMsg(ERRORTEXT_CONTENT_PACK);
        co_return;
    }
    std::vector<std::string> lines = TextListRecord::SplitLines(list->text());
    luaScriptsDownloadCount = static_cast<float>(lines.size());
    list.reset();
    RefreshProgress();

    for (const std::string& line : lines) {
        // Empty lines and paths that would leave the store count as handled.
        std::optional<TextListRecord> record = TextListRecord::Parse(line);
        if (!record) {
            HandledOne();
            continue;
        }
        fs::path local = GetResourceLocalPath(record->localPath);
        fs::create_directories(local.parent_path());
        if (StoredScriptIsCurrent(local, *record)) {
            HandledOne();
            continue;
        }
        std::string address = GetLuaPath(record->path);
        auto request = platform::WebRequest::Get(address)->SendWebRequest();
        Util::Log("Update Lua : " + address);
        co_yield request;
        if (Failed(*request)) {
            Util::LogError(address + " : " + request->error());
            continue;
        }
        StoreScript(local, request->data());
        HandledOne();
    }

    co_yield platform::WaitForEndOfFrame{};
    Util::ClearMemory();
    luaInitialized = true;
    Util::Log("Update All Lua Done !! Time = " + std::to_string(platform::Time::realtimeSinceStartup() - startTime));
}

}  // namespace quarnel
