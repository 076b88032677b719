#include "resource/BackgroundFileWriter.h"

#include "platform/core/Error.h"
#include "resource/StoredFile.h"

namespace quarnel {
namespace fs = std::filesystem;

BackgroundFileWriter::BackgroundFileWriter(platform::Engine& engine) : engine_(engine), worker_([this] { Run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

BackgroundFileWriter& BackgroundFileWriter::Current() {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) throw platform::StateError("background file writes need a running engine");
    return engine->Service<BackgroundFileWriter>();
}

BackgroundFileWriter::FileWritePtr BackgroundFileWriter::Write(fs::path file, std::vector<std::uint8_t> bytes) {
    return Run([file = std::move(file), bytes = std::move(bytes)] { return WriteWholeFile(file, bytes); });
}

BackgroundFileWriter::FileWritePtr BackgroundFileWriter::WhenWritten() {
    return Run([] { return std::string(); });
}

BackgroundFileWriter::FileWritePtr BackgroundFileWriter::Run(std::function<std::string()> work) {
    auto write = std::make_shared<FileWrite>();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(work), write});
    }
    wake_.notify_one();
    return write;
}

void BackgroundFileWriter::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string error = job.work();
        job.work = nullptr;  // frees a write's bytes before it completes
        // The operation is only touched on the main thread, where it completes.
        engine_.PostToMainThread([write = std::move(job.write), error = std::move(error)]() mutable {
            write->error_ = std::move(error);
            write->Complete();
        });
    }
}

std::string BackgroundFileWriter::WriteWholeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    try {
        StoredFile::Write(file, bytes);
        return {};
    } catch (const platform::IoError& error) {
        return error.what();
    }
}

}  // namespace quarnel
