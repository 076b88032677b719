/*
 * Brings the stored scripts in line with a list on the server. UpdateLuaScripts resets the
 * counters and starts a task that loads the list, then takes its lines one at a time, passing over
 * copies that are current and fetching the others. The counters feed the loading bar along the
 * way. luaInitialized stays false while the task runs, and also when the list cannot be loaded or
 * the task stops at a store step.
 */
#include "resource/NeritResourceManager.h"

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "resource/LoggedRequest.h"
#include "resource/MemoryRelease.h"
#include "resource/StoreStep.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

void RefreshProgress() {
    // Tested first because instance() would create a manager just to draw progress.
    if (NeritResourceManager::hasInstance()) NeritResourceManager::instance().UpdateUILoading();
}

void HandledOne() {
    NeritResourceManager::luaScriptsCount += 1;
    RefreshProgress();
}

}  // namespace

void NeritResourceManager::UpdateLuaScripts() {
    luaInitialized = false;
    luaScriptsCount = 0;
    luaScriptsDownloadCount = 0;
    ShowLoadingText(LUA_UPDATE);
    nextUpdateTime = std::chrono::system_clock::now() + std::chrono::seconds(1);
    // On Apple platforms an empty text under this key ends the update at once as done, with no
    // request sent. The key must keep this spelling to match.
    if (platform::Application::isApplePlatform && ReadText("DonwloadResource").empty()) {
        luaInitialized = true;
        return;
    }
    Coroutines::Start(UpdateLuaScriptsTask());
}

platform::Routine NeritResourceManager::UpdateLuaScriptsTask() {
    const double startTime = platform::Time::realtimeSinceStartup();
    std::string listAddress = GetLuaPath("LuaScripts.dat");
    auto list = SendLogged("Load ", listAddress);
    co_yield list;
    if (FailedLogged(*list, listAddress)) {
        ShowErrorMsg(ERRORTEXT_CONTENT_PACK);
        co_return;
    }
    std::vector<std::string> lines = TextListRecord::SplitLines(list->text());
    // The total covers each line of the split list, so a line that Parse rejects still has to go
    // through HandledOne or the bar would stop short.
    luaScriptsDownloadCount = static_cast<float>(lines.size());
    // The lines are copies, so the reply can be released before the long loop.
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
        std::error_code ignored;
        if (fs::is_directory(local, ignored)) {
            platform::Log::Error(local.string() + " : a folder, not a script");
            continue;
        }
        const std::optional<bool> current = CheckStoredCopy(local, *record);
        // No answer ends the whole task and leaves luaInitialized false, unlike false, which only
        // means that this script must be fetched.
        if (!current) co_return;
        if (*current) {
            HandledOne();
            continue;
        }
        std::string address = GetLuaPath(record->path);
        auto request = SendLogged("Update Lua : ", address);
        co_yield request;
        if (FailedLogged(*request, address)) continue;
        if (!StoreStep([&] { StoredFile::Write(local, request->data()); })) co_return;
        HandledOne();
    }

    co_yield platform::WaitForEndOfFrame{};
    MemoryRelease::Run();
    luaInitialized = true;
    platform::Log::Info("Update All Lua Done !! Time = " + std::to_string(platform::Time::realtimeSinceStartup() - startTime));
}

}  // namespace quarnel
