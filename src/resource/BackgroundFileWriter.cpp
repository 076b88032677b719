/*
 * Turns file writes into jobs for one worker thread and hands each result back to the main thread
 * through a FileWrite operation. Write and WhenWritten both go through Run, whose queue order lets
 * an empty job mark the point where all earlier ones are done.
 */
#include "resource/BackgroundFileWriter.h"

#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "resource/StoredFile.h"

namespace quarnel {
namespace fs = std::filesystem;

BackgroundFileWriter::BackgroundFileWriter(platform::Engine& engine) : jobs_(engine) {}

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

// The job holds its own share of the operation, so it survives a caller that drops the returned
// pointer.
BackgroundFileWriter::FileWritePtr BackgroundFileWriter::Run(std::function<std::string()> work) {
    auto write = std::make_shared<FileWrite>();
    jobs_.Queue([work = std::move(work), write]() mutable -> platform::BackgroundJobs::MainThreadWork {
        std::string error;
        // An exception becomes the error text, so the operation completes on failure as well.
        try {
            error = work();
        } catch (...) {
            error = platform::CurrentErrorText();
        }
        work = nullptr;  // frees a write's bytes before it completes
        // The operation is only touched on the main thread, where it completes.
        return [write = std::move(write), error = std::move(error)]() mutable {
            // Set before Complete, so whoever sees the operation done can already read its error.
            write->error_ = std::move(error);
            write->Complete();
        };
    });
    return write;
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
