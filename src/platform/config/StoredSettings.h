#pragma once

#include <filesystem>
#include <string>

namespace quarnel::platform {

// The player's settings that outlive a run (sound switches and the like):
// named integers and strings in "settings.json" of the data directory. Read
// on first use; a missing or unreadable file starts empty (logged when it is
// unreadable). Every change is written at once, whole or not at all, so a
// kill never leaves half a file. Main thread only.
class StoredSettings {
public:
    static constexpr const char* kFileName = "settings.json";

    static int GetInt(const std::string& key, int defaultValue);
    // Both setters throw ArgumentError for text that is not UTF-8.
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // Forgets what was read, so the next use reads the data directory again
    // (after the data directory changes).
    static void Reload();

    static std::filesystem::path file();
};

}  // namespace quarnel::platform
