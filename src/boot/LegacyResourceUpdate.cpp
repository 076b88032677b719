/*
 * Brings the data directory in line with a list of names and digests, in two stages of one
 * coroutine: a copy from the read-only data, then a download of what differs from the server's
 * list. Run queues the work on the thread manager, waits frame by frame until nothing is pending,
 * and then reads a failure counter shared with the listeners. Each stage writes the list after the
 * files it names. A stage that stops early ends the routine without calling done.
 */
#include "boot/LegacyResourceUpdate.h"

#include "framework/NotiConst.h"
#include "framework/ThreadManager.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/core/PrintableText.h"
#include "platform/core/RelativePath.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/web/LogAddress.h"
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Joined to the web address as it is: characters that start a query, a
// fragment or an escape would fetch another resource than the one listed.
bool IsSafeListedName(const std::string& name) {
    // For example "a b.txt" is refused for its space and "a#1.txt" for its "#", even though both
    // are valid file names.
    return platform::IsSafeRelativePath(name) && platform::IsPrintableText(name) &&
           name.find_first_of("?#%\\ ") == std::string::npos;
}

// Ignores case, so "AB12" equals "ab12". The size check comes first because std::equal reads as
// many characters from b as a has.
bool SameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool IsCurrent(const LegacyResourceUpdate::Entry& entry) {
    const fs::path local = platform::Application::dataPath() / entry.name;
    std::error_code error;
    // The error_code form does not throw: a file that is missing or cannot be examined counts as
    // out of date.
    if (!fs::is_regular_file(local, error)) return false;
    try {
        return SameDigest(platform::Md5Hex(platform::ReadFileBytes(local)), entry.md5);
    } catch (const platform::Error&) {
        // An unreadable file is fetched again instead of ending the whole update.
        return false;
    }
}

// The manager can be destroyed while the routine is suspended, so every use goes through this
// check rather than a kept pointer.
ThreadManager& Require(const platform::Ref<ThreadManager>& threads) {
    if (!threads) throw platform::StateError("files.txt: the thread manager is gone");
    return *threads;
}

// The reference is taken by value so that it lives in the coroutine's own frame across
// suspensions.
platform::Routine WaitUntilIdle(platform::Ref<ThreadManager> threads) {
    while (Require(threads).pending() > 0) co_yield platform::NextFrame{};
}

// Counts the copies and downloads that failed (each already logged).
ThreadManager::Listener CountFailures(const std::shared_ptr<int>& failures) {
    // The listener shares ownership of the counter, so a report that arrives after the routine was
    // stopped still has a valid place to write.
    return [failures](const NotiData& report) {
        if (report.evName == NotiConst::UPDATE_MESSAGE) ++*failures;
    };
}

}  // namespace

std::vector<LegacyResourceUpdate::Entry> LegacyResourceUpdate::ParseList(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline splits at "\n" only; with a "\r" left on its end, a digest from a list with
        // Windows line ends would never match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::size_t bar = line.find('|');
        // "a.txt|0f" gives the name "a.txt" and the digest "0f". Without a bar, substr(0, npos)
        // takes the whole line as the name.
        Entry entry{line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 1)};
        if (!IsSafeListedName(entry.name)) {
            platform::Log::Warning("files.txt: skipped the unsafe name \"" + platform::EscapeUnprintable(entry.name) + "\"");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

platform::Routine LegacyResourceUpdate::Run(platform::Ref<ThreadManager> threads, std::string webUrl, bool updateMode,
                                            Progress progress, std::function<void()> done) {
    const fs::path readonlyList = platform::Application::readonlyPath() / kListName;
    const fs::path dataList = platform::Application::dataPath() / kListName;
    auto failures = std::make_shared<int>(0);
    std::error_code missing;
    // An existing list in the data directory means an earlier extraction got to its end, so this
    // stage is skipped.
    if (!fs::exists(dataList, missing) && fs::exists(readonlyList, missing)) {
        for (const Entry& entry : ParseList(platform::ReadFileText(readonlyList))) {
            progress("Extracting: " + entry.name);
            Require(threads).AddEvent({NotiConst::UPDATE_EXTRACT,
                              {(platform::Application::readonlyPath() / entry.name).string(), entry.name}},
                             CountFailures(failures));
        }
        co_yield WaitUntilIdle(threads);
        // The list goes last, and only after every copy: an extraction cut
        // short or failed runs again next time.
        if (*failures > 0) {
            progress("Extraction failed: " + std::to_string(*failures) + " files");
            co_return;
        }
        Require(threads).AddEvent({NotiConst::UPDATE_EXTRACT, {readonlyList.string(), kListName}}, CountFailures(failures));
        // Waits for the list as well, so that its copy cannot overlap the write of the same file
        // at the end of the update stage.
        co_yield WaitUntilIdle(threads);
    }
    if (updateMode) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // The time in the query changes the address every second, so a cache keyed by address does
        // not answer with an old list.
        auto request = platform::WebRequest::Get(webUrl + kListName + "?v=" + std::to_string(stamp));
        co_yield request->SendWebRequest();
        if (request->failed()) {
            const std::string line =
                "Update failed: " + platform::LogAddress(request->url()) + " (" + request->error() + ")";
            platform::Log::Error(line);
            progress(line);
            co_return;
        }
        for (const Entry& entry : ParseList(request->text())) {
            if (IsCurrent(entry)) continue;
            progress("Downloading: " + entry.name);
            Require(threads).AddEvent({NotiConst::UPDATE_DOWNLOAD, {webUrl + entry.name, entry.name}}, CountFailures(failures));
        }
        co_yield WaitUntilIdle(threads);
        // This is the same counter as in the extraction stage, so a failed copy of the list there
        // also ends the run here.
        if (*failures > 0) {
            progress("Update failed: " + std::to_string(*failures) + " files");
            co_return;
        }
        try {
            // Replaced only after every download succeeded. A failed write is logged and the run
            // still completes.
            platform::FileReplacement::Write(dataList, request->data());
        } catch (...) {
            platform::Log::Error("files.txt: " + platform::CurrentErrorText());
        }
    }
    progress("Update complete");
    done();
}

}  // namespace quarnel
