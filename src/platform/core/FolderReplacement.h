#pragma once

#include <filesystem>
#include <functional>

namespace quarnel::platform {

// A folder filled under a new temporary name beside its target and swapped
// with the target in one step once complete, so readers see the old folder
// or the new one, never a half-written mix.
class FolderReplacement {
public:
    // Creates or replaces the folder `target` with what `fill` writes into
    // the empty partial folder it is given. When `fill` throws, the partial
    // folder is removed, the error passes on and the target is untouched.
    // Throws IoError ("cannot create", "cannot replace" and the target) when
    // the target is something other than a folder or the swap fails.
    static void WriteThrough(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& partial)>& fill);
};

}  // namespace quarnel::platform
