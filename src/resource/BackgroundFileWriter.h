#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/BackgroundJobs.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarnel {

// Writes whole files on one worker thread, in the order they were queued, so
// the main thread never waits for the disk. Each write completes on the main
// thread through the engine's hand-over. Each file is written whole or not at
// all (StoredFile). Pending writes still land when the engine shuts down.
class BackgroundFileWriter final : public platform::EngineService {
public:
    // One queued write; read error() once it is done.
    class FileWrite final : public platform::AsyncOperation {
    public:
        // Empty when the file was written.
        const std::string& error() const { return error_; }

    private:
        friend class BackgroundFileWriter;
        std::string error_;
    };
    using FileWritePtr = std::shared_ptr<FileWrite>;

    explicit BackgroundFileWriter(platform::Engine& engine);
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // The current engine's writer. Throws StateError without an engine.
    static BackgroundFileWriter& Current();

    // Queues `bytes` (moved to the worker) to replace `file`; returns at once.
    FileWritePtr Write(std::filesystem::path file, std::vector<std::uint8_t> bytes);
    // Completes once every write queued before it has completed.
    FileWritePtr WhenWritten();
    // Runs `work` on the worker once every job queued before it is done; the
    // operation's error() is what `work` returns (empty for success).
    FileWritePtr Run(std::function<std::string()> work);

private:
    // The reason the file could not be written, or empty.
    static std::string WriteWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

    // A thread of the writer's own: writes keep their order among themselves.
    platform::BackgroundJobs jobs_;
};

}  // namespace quarnel
