#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace quarnel {

// The store's own copy of an image-pack list: one line path "|" MD5 per
// unpacked file, only ever appended to, so a path may occur more than once
// (the later line wins).
class ImagePackRecord {
public:
    // path -> MD5 of a record; empty when there is none. Lines without a
    // checksum field and unsafe paths are left out. When a path occurs twice
    // the file is rewritten with one line per path. Throws IoError.
    static std::map<std::string, std::string> LoadFolded(const std::filesystem::path& record);
    // Appends one line, starting a new line first when the file does not end
    // in one. A failed append is cut off again, so the record never keeps a
    // partial line. Throws IoError.
    static void Append(const std::filesystem::path& record, const std::string& path, const std::string& md5);
};

}  // namespace quarnel
