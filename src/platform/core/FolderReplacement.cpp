#include "platform/core/FolderReplacement.h"

#include "platform/core/Error.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <cstring>
#include <string>

namespace quarnel::platform {

namespace fs = std::filesystem;

namespace {

// mkdtemp makes a new folder under a name nobody else holds.
fs::path CreateUniqueBeside(const fs::path& target) {
    std::string name = target.string() + ".partial-XXXXXX";
    if (!::mkdtemp(name.data())) throw IoError("cannot create " + target.string() + ": " + std::strerror(errno));
    return name;
}

// "docs/" and "docs" name the same folder; the partial one goes beside it.
fs::path WithoutTrailingSeparator(const fs::path& target) {
    fs::path clean = target.lexically_normal();
    return clean.has_filename() ? clean : clean.parent_path();
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Swaps the two names at once (the old folder lands at `partial`), or moves
// `partial` into place when there is no target yet.
void Swap(const fs::path& partial, const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status)) {
        fs::rename(partial, target, error);
        if (error) throw IoError("cannot replace " + target.string() + ": " + error.message());
        return;
    }
    if (!fs::is_directory(status)) throw IoError("cannot replace " + target.string() + ": not a folder");
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        throw IoError("cannot replace " + target.string() + ": " + std::strerror(errno));
    }
}

}  // namespace

void FolderReplacement::WriteThrough(const fs::path& folder, const std::function<void(const fs::path& partial)>& fill) {
    const fs::path target = WithoutTrailingSeparator(folder);
    const fs::path partial = CreateUniqueBeside(target);
    try {
        fill(partial);
        Swap(partial, target);
    } catch (...) {
        RemoveQuietly(partial);
        throw;
    }
    RemoveQuietly(partial);
}

}  // namespace quarnel::platform
