/*
 * Keeps the settings as one JSON object in memory and mirrors each change to disk. Settings loads
 * the file on first use and the accessors go through it; setters and effective deletions then call
 * Store, which writes the whole object again. A failed save is logged and not thrown, so the new
 * value holds for this run even if it never reached the disk.
 */
#include "platform/config/StoredSettings.h"

#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace quarnel::platform {
namespace {

using nlohmann::json;

// Empty means not read yet, which differs from holding an object without keys.
std::optional<json>& Loaded() {
    static std::optional<json> settings;
    return settings;
}

json& Settings() {
    std::optional<json>& settings = Loaded();
    if (settings) return *settings;
    // Set before the file is touched, so a missing or unreadable file leaves an empty object and
    // is not tried again until Reload.
    settings = json::object();
    const std::filesystem::path path = StoredSettings::file();
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return *settings;
    try {
        // Parsed into a local first, so the stored object is replaced only by a complete, valid
        // one.
        json read = json::parse(ReadFileText(path));
        if (!read.is_object()) throw std::runtime_error("not a JSON object");
        settings = std::move(read);
    } catch (...) {
        Log::Warning("Stored settings " + path.string() + " unreadable, starting empty: " + CurrentErrorText());
    }
    return *settings;
}

void Store() {
    // dump throws on text that is not UTF-8, which is why the setters check their text before
    // storing it.
    const std::string text = Settings().dump(1);
    try {
        std::filesystem::create_directories(StoredSettings::file().parent_path());
        FileReplacement::Write(StoredSettings::file(),
                               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (...) {
        Log::Error("Stored settings not saved: " + CurrentErrorText());
    }
}

}  // namespace

std::filesystem::path StoredSettings::file() {
    return Application::dataPath() / kFileName;
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) {
    const json& settings = Settings();
    auto found = settings.find(key);
    // A value of another type counts as absent: GetInt on a key that holds "5" as a string returns
    // the default.
    return found != settings.end() && found->is_number_integer() ? found->get<int>() : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value) {
    if (!IsValidUtf8(key)) throw ArgumentError("stored settings hold UTF-8 text only");
    Settings()[key] = value;
    Store();
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
    const json& settings = Settings();
    auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? found->get<std::string>() : defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(key) || !IsValidUtf8(value)) throw ArgumentError("stored settings hold UTF-8 text only");
    Settings()[key] = value;
    Store();
}

bool StoredSettings::HasKey(const std::string& key) {
    return Settings().contains(key);
}

void StoredSettings::DeleteKey(const std::string& key) {
    // erase returns the number of keys removed, so deleting an unknown key writes nothing.
    if (Settings().erase(key) > 0) Store();
}

void StoredSettings::Reload() {
    Loaded().reset();
}

}  // namespace quarnel::platform
