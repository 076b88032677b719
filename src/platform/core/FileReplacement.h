#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace quarnel::platform {

// A file written under a temporary name beside its target and moved over the
// target only once complete, so a failure or a kill never leaves a truncated
// target. The temporary name is new and unique: it is created exclusively
// (never an existing file, never through a link), so it can never be one of
// the writer's own inputs or lead outside the target's folder.
class FileReplacement {
public:
    // Creates the empty temporary file. Throws IoError ("cannot create", the
    // target and the cause).
    explicit FileReplacement(std::filesystem::path target);
    // Removes the temporary file unless committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where to write; it names the file created above until Commit.
    const std::filesystem::path& partial() const { return partial_; }
    const std::filesystem::path& target() const { return target_; }

    // Moves the temporary file over the target; a link at the target is
    // replaced, not followed. Throws IoError ("cannot replace", the target
    // and the cause) after removing the temporary file.
    void Commit();

    // Creates or replaces `target` with what `fill` writes to the partial
    // path it is given; when `fill` throws, the error passes on and the
    // target is untouched.
    static void WriteThrough(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& partial)>& fill);
    // The same for bytes in memory. Throws IoError ("cannot create",
    // "cannot write" or "cannot replace" and the target).
    static void Write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

private:
    std::filesystem::path target_;
    std::filesystem::path partial_;
    bool committed_ = false;
};

}  // namespace quarnel::platform
