#include "platform/web/FileAddress.h"

#include "platform/core/Hex.h"
#include "platform/engine/Application.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '%', '?' and '#' must be escaped, or ToPath would decode them or cut the path there.
bool NeedsEscape(unsigned char c) { return c <= 0x20 || c == 0x7F || c == '%' || c == '?' || c == '#'; }

// Fails on a truncated or non-hex escape: "%4" is rejected, while "%41" gives 4 * 16 + 1 = 65,
// 'A'.
std::optional<std::string> Decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// Canonical form of an existing or not yet existing path; empty on failure.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? fs::path() : resolved;
}

// Expects path to be resolved already. Comparing whole elements keeps "/database" from counting as
// below "/data"; the folder itself does count.
bool IsBelow(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return false;
    const fs::path root = Resolved(folder);
    if (root.empty()) return false;
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing separator of the folder shows up as an empty last element.
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

}  // namespace

bool FileAddress::IsFileAddress(std::string_view url) { return url.substr(0, kScheme.size()) == kScheme; }

std::string FileAddress::FromPath(const fs::path& path) {
    std::string address(kScheme);
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            address.push_back('%');
            platform::AppendHexByte(address, byte);
        } else {
            address.push_back(c);
        }
    }
    return address;
}

std::optional<fs::path> FileAddress::ToPath(std::string_view url) {
    if (!IsFileAddress(url)) return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    // Cut before decoding, so that an escaped '?' or '#' stays part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.substr(0, kLocalHost.size()) == kLocalHost) rest.remove_prefix(kLocalHost.size());
    // Also rejects other hosts, since what follows the optional "localhost" must start with '/'.
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::optional<std::string> decoded = Decode(rest);
    // Checked after decoding, because "%00" only becomes a null character there.
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return fs::path(*decoded);
}

bool FileAddress::IsReadable(const fs::path& path) {
    // Resolving first removes ".." and follows symbolic links, so the folder test sees the real
    // target.
    const fs::path resolved = Resolved(path);
    if (resolved.empty()) return false;
    return IsBelow(resolved, Application::readonlyPath()) || IsBelow(resolved, Application::dataPath());
}

}  // namespace quarnel::platform
