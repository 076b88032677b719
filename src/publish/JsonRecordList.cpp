/*
 * Edits a JSON array file in three separate steps: Read loads it, Upsert changes only the copy in
 * memory, and Write replaces the file. A caller can therefore do all merging first and touch the
 * disk last.
 */
#include "publish/JsonRecordList.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/WholeFile.h"

#include <cstdint>
#include <span>

namespace quarnel::publish {

namespace fs = std::filesystem;

nlohmann::ordered_json JsonRecordList::Read(const fs::path& file) {
    if (!fs::exists(file)) return nlohmann::ordered_json::array();
    std::string text;
    try {
        text = platform::ReadFileText(file);
    } catch (const platform::IoError& error) {
        throw platform::IoError(std::string("publish: ") + error.what());
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is no array
    // either, so one test catches both broken text and a wrong top-level type.
    nlohmann::ordered_json records = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!records.is_array()) throw platform::FormatError("publish: " + file.string() + " is not a JSON array; left unchanged");
    return records;
}

void JsonRecordList::Upsert(nlohmann::ordered_json& records, const std::string& keyMember,
                            nlohmann::ordered_json record) {
    // This refers into `record`, so `record` is copied inside the loop and moved from only after
    // the last comparison.
    const nlohmann::ordered_json& key = record.at(keyMember);
    nlohmann::ordered_json merged = nlohmann::ordered_json::array();
    bool placed = false;
    for (auto& existing : records) {
        // The two tests in front keep operator[] from throwing on a non-object or inserting a
        // missing member.
        const bool sameKey = existing.is_object() && existing.contains(keyMember) && existing[keyMember] == key;
        if (!sameKey) {
            merged.push_back(std::move(existing));
        } else if (!placed) {
            merged.push_back(record);
            placed = true;
        }
    }
    if (!placed) merged.push_back(std::move(record));
    records = std::move(merged);
}

void JsonRecordList::Write(const fs::path& file, const nlohmann::ordered_json& records) {
    const std::string text = records.dump(2) + "\n";
    platform::FileReplacement::Write(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace quarnel::publish
