#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::platform {

// The build configuration: "app.json" in the read-only directory, read once
// at start-up. Every accessor names the key in its error, so a bad file stops
// the start with one clear line. Values marked secret (script key and vector,
// scramble key, tokens) must never be logged by callers.
class AppConfig {
public:
    AppConfig() = default;
    explicit AppConfig(nlohmann::json document);

    // Throws ConfigError when the file is missing, unreadable or not a JSON object.
    static AppConfig Load(const std::filesystem::path& file);
    static AppConfig FromText(const std::string& text);

    // The configuration of this process (set once by the app, or by tests).
    static const AppConfig& Current();
    static void SetCurrent(AppConfig config);

    // Required keys: throw ConfigError when missing or of the wrong type.
    std::string RequireString(const std::string& key) const;
    int RequireInt(const std::string& key, int min, int max) const;

    // Optional keys: nullopt when missing; ConfigError when of the wrong type.
    std::optional<std::string> String(const std::string& key) const;
    std::optional<double> Number(const std::string& key) const;
    std::optional<std::vector<std::string>> StringList(const std::string& key) const;

    // Optional file keys: the path the key names, relative to `baseDir` or
    // absolute; nullopt when missing.
    std::optional<std::filesystem::path> Path(const std::string& key, const std::filesystem::path& baseDir) const;
    // Throws ConfigError naming `key` unless `file` is a file this process can read.
    static void RequireReadableFile(const std::string& key, const std::filesystem::path& file);

    std::string StringOr(const std::string& key, std::string fallback) const;
    double NumberOr(const std::string& key, double fallback) const;

    bool Has(const std::string& key) const;
    const nlohmann::json& document() const { return document_; }

private:
    nlohmann::json document_ = nlohmann::json::object();
};

}  // namespace quarnel::platform
