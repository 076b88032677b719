/*
 * Turns a URL path into a real file in two stages: the text is split at slashes and appended to
 * the root piece by piece, then the file system resolves links and the result is compared with the
 * root.
 */
#include "devserver/ServedPath.h"

#include <algorithm>

namespace quarnel::devserver {

std::optional<std::filesystem::path> ResolveServedPath(const std::filesystem::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    std::filesystem::path file = root;
    std::size_t start = 1;
    while (start <= requestPath.size()) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string_view::npos) end = requestPath.size();
        std::string_view segment = requestPath.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (segment.find('\0') != std::string_view::npos || segment.find('\\') != std::string_view::npos) {
            return std::nullopt;
        }
        // Empty and dot segments add nothing, so "/a//./b" names root/a/b.
        if (!segment.empty() && segment != ".") file /= std::filesystem::path(std::string(segment));
        start = end + 1;
    }
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec) return std::nullopt;
    // Compared by path component, not by text: with root /srv/www, the file /srv/www2/x stops at
    // www2 and is rejected.
    auto [rootEnd, realIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

}  // namespace quarnel::devserver
