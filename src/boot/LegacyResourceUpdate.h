#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Routine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quarnel {

class ThreadManager;

// The framework's own extraction and update of loose files, listed in
// "files.txt" as "name|md5" lines: on a first run the listed files are
// copied from the read-only data into the data directory, then (in update
// mode) the server's list is fetched and every file whose digest differs is
// downloaded. Names that would leave the data directory or change the
// address they are fetched from are skipped with a warning. Progress goes
// out as "UpdateMessage" texts; `done` runs once everything is current.
class LegacyResourceUpdate {
public:
    struct Entry {
        std::string name;
        std::string md5;
    };
    using Progress = std::function<void(const std::string& text)>;

    static constexpr const char* kListName = "files.txt";

    // Entries of a list, unsafe names dropped (each logged).
    static std::vector<Entry> ParseList(const std::string& text);

    // Ends with a StateError when the thread manager is destroyed meanwhile.
    static platform::Routine Run(platform::Ref<ThreadManager> threads, std::string webUrl, bool updateMode, Progress progress,
                                 std::function<void()> done);
};

}  // namespace quarnel
