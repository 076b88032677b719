/*
 * Decides whether a name may be published, and throws at the first rule it breaks. Check goes from
 * the encoding over single characters to the path as a whole and then its segments; CheckBareName
 * runs Check first and adds the rules for a name that must stay one segment.
 */
#include "publish/ListPath.h"

#include "platform/core/PrintableText.h"
#include "platform/core/Utf8.h"
#include "publish/SourceError.h"
#include "resource/TextListRecord.h"

namespace quarnel::publish {
namespace {

// The reason `c` cannot appear in a list path, or nullptr.
const char* RefusedCharacter(unsigned char c) {
    // Line breaks are tested before the control range so that they get their own reason; a tab
    // falls into the range. Bytes above 0x7f pass, which lets non-ASCII UTF-8 names through.
    if (c == '|') return "\"|\" separates list fields";
    if (c == '\n' || c == '\r') return "a line break ends a list record";
    if (c < 0x20 || c == 0x7f) return "control characters cannot appear in a list";
    if (c == ' ') return "white space does not survive the client's address and path handling";
    if (c == '\\') return "\"\\\" is a path separator on some clients";
    if (c == '?' || c == '#' || c == '%') return "the character would change the server address";
    return nullptr;
}

[[noreturn]] void Refuse(const std::filesystem::path& source, const std::string& reason) {
    throw SourceError("publish: refused " + platform::EscapeUnprintable(source.generic_string()) + ": " + reason);
}

}  // namespace

void ListPath::Check(std::string_view path, const std::filesystem::path& sourceFile) {
    if (!platform::IsValidUtf8(path)) {
        Refuse(sourceFile, "the name is not UTF-8, which the lists and archives carry");
    }
    // The unsigned type matters: as a negative char, a UTF-8 byte such as 0xC3 would count as
    // below 0x20.
    for (unsigned char c : path) {
        if (const char* reason = RefusedCharacter(c)) Refuse(sourceFile, reason);
    }
    if (!TextListRecord::IsSafeRelativePath(path)) Refuse(sourceFile, "the path is not relative to the store");
    // The `<=` lets a trailing slash show up as an empty segment: in "a/" the first segment ends
    // at 1, start becomes 2, which equals the size, and the empty rest is refused.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            Refuse(sourceFile, "empty, \".\" and \"..\" path segments are not allowed");
        }
        start = end + 1;
    }
}

void ListPath::CheckBareName(std::string_view name, const std::filesystem::path& sourceFolder) {
    Check(name, sourceFolder);
    // ".." is refused anywhere in the name, so "a..b" fails here although the segment walk in
    // Check accepts it.
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        Refuse(sourceFolder, "archive and package names are single names without \"..\"");
    }
}

}  // namespace quarnel::publish
