#pragma once

#include "framework/Base.h"
#include "framework/NotiData.h"
#include "framework/ThreadEvent.h"
#include "platform/web/WebRequest.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quarnel::platform {
class BackgroundJobs;
}

namespace quarnel {

// Copies and downloads into the data directory off the frame, reporting
// progress. "UpdateExtract" (source file, name) copies a file; "UpdateDownload"
// (address, name) fetches one. A name is relative to the data directory and
// must stay inside it. Files are written on a worker thread under a temporary
// name and moved into place when whole; every report reaches the callback
// and the facade's views on the main thread, in the frame step that drains
// the worker's hand-over, so scripts never run off the main thread.
class ThreadManager final : public platform::ComponentOf<ThreadManager, Manager> {
public:
    using Listener = std::function<void(const NotiData&)>;
    static constexpr std::string_view kTypeName = "ThreadManager";

    ThreadManager();
    // A copy starts without work: transfers belong to the original.
    ThreadManager(const ThreadManager& other);
    ~ThreadManager() override;

    // Throws ArgumentError for an unknown key, missing parameters or a name
    // that leaves the data directory.
    void AddEvent(const ThreadEvent& event, Listener listener);

    std::size_t pending() const { return downloads_.size() + writes_.size(); }

    void Update() override;

private:
    struct Download {
        platform::WebRequestPtr request;
        std::string name;
        Listener listener;
        float reported = -1;
    };
    // A file the worker is writing. Its listener stays here, on the main
    // thread: a script function must not be copied or released elsewhere.
    struct Write {
        std::string evName;
        std::string name;
        Listener listener;
    };
    using WriteJob = std::function<void(const std::filesystem::path& destination)>;

    static std::filesystem::path Destination(const std::string& name);
    void StartDownload(const std::string& address, const std::string& name, Listener listener);
    void FinishDownload(Download& download);
    void QueueWrite(Write write, WriteJob job);
    void FinishWrite(std::uint64_t id, const std::string& error);
    static void Report(const Listener& listener, NotiData data);

    std::vector<Download> downloads_;
    std::map<std::uint64_t, Write> writes_;
    std::uint64_t nextWrite_ = 0;
    std::unique_ptr<platform::BackgroundJobs> writer_;
};

}  // namespace quarnel
