#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// One record of a "|"-separated text list (script, data-pack and image-pack
// lists and the image-pack record): path | MD5 | size | packed size, of which
// each list uses a prefix.
struct TextListRecord {
    // Field 0 as written: the server address uses it unchanged.
    std::string path;
    // The path stripped of surrounding white space, for the local store.
    std::string localPath;
    // Stripped; none when the line lacks the field.
    std::optional<std::string> md5;
    // Decimal; 0 when missing or not a 32-bit number.
    std::int32_t size = 0;
    std::int32_t packedSize = 0;

    // None for a line to skip: empty, not text (a field holding a control
    // character or bytes outside UTF-8 once stripped), an empty path, an
    // absolute path or one with a ".." segment.
    static std::optional<TextListRecord> Parse(std::string_view line);
    // Lines split at every line feed; an empty last line after a final line
    // feed is kept (the updates count it).
    static std::vector<std::string> SplitLines(std::string_view body);
    // Exact, case-sensitive comparison; a missing checksum never matches.
    bool Matches(std::string_view digest) const { return md5 && *md5 == digest; }

    static std::string_view Strip(std::string_view text);
    static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace quarnel
