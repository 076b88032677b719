/*
 * Runs file copies and downloads in the background and reports on them. AddEvent sends a copy
 * straight to the worker through QueueWrite, while a download is polled by Update on each frame
 * and goes to QueueWrite once its data is complete. The worker returns a closure that calls
 * FinishWrite on the main thread, where the result is reported. Listeners stay in downloads_ or
 * writes_ the whole time and never travel with the job; an id links the two.
 */
#include "framework/ThreadManager.h"

#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/RelativePath.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundJobs.h"
#include "platform/web/LogAddress.h"

namespace quarnel {

using platform::ArgumentError;

// Defined here and not in the header, because the unique_ptr to BackgroundJobs needs the complete
// type, which the header only declares.
ThreadManager::ThreadManager() = default;

ThreadManager::ThreadManager(const ThreadManager& other) : ComponentOf(other) {}

// The worker finishes its queue before it stops; what it posts for this
// manager afterwards finds the handle empty.
ThreadManager::~ThreadManager() = default;

std::filesystem::path ThreadManager::Destination(const std::string& name) {
    if (!platform::IsSafeRelativePath(name)) {
        throw ArgumentError("ThreadManager: \"" + name + "\" does not stay inside the data directory");
    }
    return platform::Application::dataPath() / std::filesystem::path(name);
}

void ThreadManager::AddEvent(const ThreadEvent& event, Listener listener) {
    // Parameter 0 is the source and parameter 1 the name; further ones are ignored.
    if (event.evParams.size() < 2) {
        throw ArgumentError("ThreadManager: \"" + event.Key + "\" needs a source and a name");
    }
    const std::string& from = event.evParams[0];
    const std::string& name = event.evParams[1];
    if (event.Key == NotiConst::UPDATE_EXTRACT) {
        // Copied by value into the job, which runs on the worker when the caller's event may be
        // gone.
        const std::filesystem::path source = from;
        QueueWrite({NotiConst::UPDATE_EXTRACT, name, std::move(listener)},
                   [source](const std::filesystem::path& destination) {
                       platform::FileReplacement::WriteThrough(destination, [&](const std::filesystem::path& partial) {
                           std::filesystem::copy_file(source, partial,
                                                      std::filesystem::copy_options::overwrite_existing);
                       });
                   });
    } else if (event.Key == NotiConst::UPDATE_DOWNLOAD) {
        StartDownload(from, name, std::move(listener));
    } else {
        throw ArgumentError("ThreadManager: unknown event \"" + event.Key + "\"");
    }
}

void ThreadManager::StartDownload(const std::string& address, const std::string& name, Listener listener) {
    // Called only for its exception: a bad name is refused before the request is sent, not after
    // the data has arrived.
    Destination(name);
    auto request = platform::WebRequest::Get(address);
    request->SendWebRequest();
    downloads_.push_back({std::move(request), name, std::move(listener)});
}

void ThreadManager::Update() {
    // Finishing may start writes but never downloads, so the walk is stable.
    for (Download& download : downloads_) {
        if (download.request->isDone()) {
            FinishDownload(download);
        } else if (download.request->progress() != download.reported) {
            download.reported = download.request->progress();
            Report(download.listener, {NotiConst::UPDATE_PROGRESS, static_cast<double>(download.reported)});
        }
    }
    std::erase_if(downloads_, [](const Download& download) { return download.request->isDone(); });
}

void ThreadManager::FinishDownload(Download& download) {
    const platform::WebRequest& request = *download.request;
    if (request.failed()) {
        const std::string line = "Download failed: " + platform::LogAddress(request.url()) + " (" + request.error() + ")";
        platform::Log::Error(line);
        Report(download.listener, {NotiConst::UPDATE_MESSAGE, line});
        return;
    }
    // This must come before the listener is moved into the write below. It says that the transfer
    // is complete; the file itself is announced later by FinishWrite, under UPDATE_DOWNLOAD.
    Report(download.listener, {NotiConst::UPDATE_PROGRESS, 1.0});
    // Shared, because a std::function must be copyable and copying the job should not copy the
    // whole file.
    auto body = std::make_shared<const std::vector<std::uint8_t>>(request.data());
    QueueWrite({NotiConst::UPDATE_DOWNLOAD, download.name, std::move(download.listener)},
               [body](const std::filesystem::path& destination) { platform::FileReplacement::Write(destination, *body); });
}

void ThreadManager::QueueWrite(Write write, WriteJob job) {
    const std::filesystem::path destination = Destination(write.name);
    // The worker is created with the first write, so a manager that writes nothing has none.
    if (!writer_) writer_ = std::make_unique<platform::BackgroundJobs>(*platform::Engine::Current());
    const std::uint64_t id = nextWrite_++;
    // Registered before the job is queued, so that FinishWrite finds the entry however soon the
    // job ends.
    writes_.emplace(id, std::move(write));
    platform::Ref<ThreadManager> self(this);
    writer_->Queue([self, id, destination, job = std::move(job)]() -> platform::BackgroundJobs::MainThreadWork {
        std::string error;
        try {
            std::filesystem::create_directories(destination.parent_path());
            job(destination);
        } catch (...) {
            // Exceptions must not leave the job, so a failure travels to the main thread as text;
            // an empty string means success.
            error = platform::CurrentErrorText();
        }
        return [self, id, error] {
            if (ThreadManager* manager = self.get()) manager->FinishWrite(id, error);
        };
    });
}

void ThreadManager::FinishWrite(std::uint64_t id, const std::string& error) {
    auto found = writes_.find(id);
    if (found == writes_.end()) return;
    const Write write = std::move(found->second);
    // The entry is removed before the listener runs, so a listener that queues another event or
    // asks for pending() sees this write as finished.
    writes_.erase(found);
    if (!error.empty()) {
        const std::string line = write.evName + " failed: " + write.name + " (" + error + ")";
        platform::Log::Error(line);
        Report(write.listener, {NotiConst::UPDATE_MESSAGE, line});
        return;
    }
    Report(write.listener, {write.evName, write.name});
}

void ThreadManager::Report(const Listener& listener, NotiData data) {
    if (listener) listener(data);
    // The facade gets the report after the listener, and under the name of the event; without a
    // current facade only the listener hears of it.
    if (Facade* facade = Facade::Current()) facade->SendMessageCommand(data.evName, data);
}

}  // namespace quarnel
