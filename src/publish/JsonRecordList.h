#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace quarnel::publish {

// A server map file: a JSON array of records keyed by one string member (the
// version map by "ExeVer", the download-location map by "Platform").
class JsonRecordList {
public:
    // Reads `file`; an array without records when the file does not exist.
    // Throws FormatError when it is not a JSON array, so a file we cannot
    // read back is never overwritten.
    static nlohmann::ordered_json Read(const std::filesystem::path& file);

    // Puts `record` in place of the records with the same key (at the first
    // one's position; the later ones, which the client would have preferred,
    // are dropped) or at the end. Other records stay as they were.
    static void Upsert(nlohmann::ordered_json& records, const std::string& keyMember, nlohmann::ordered_json record);

    // Two-space indentation; the file is replaced whole or not at all
    // (platform::FileReplacement). Throws IoError.
    static void Write(const std::filesystem::path& file, const nlohmann::ordered_json& records);
};

}  // namespace quarnel::publish
