/*
 * Checks a relative path purely as text, segment by segment, without touching the file system.
 */
#include "platform/core/RelativePath.h"

#include <algorithm>

namespace quarnel::platform {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letter
    std::size_t start = 0;
    while (start <= path.size()) {
        // The last segment has no separator, so its end is the path size; thus "a/.." is refused,
        // while "a/..b" passes.
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace quarnel::platform
