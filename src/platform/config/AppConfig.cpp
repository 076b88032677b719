/*
 * Parses the build configuration and hands out its values with their types checked. Load reads the
 * file and passes its text to FromText, which parses it for the constructor to accept only an
 * object. The optional getters share one scheme: an absent key gives nullopt, a value of the wrong
 * type throws through Wrong. RequireString, Path and the getters with a fallback build on them.
 * One process-wide instance sits behind Current and SetCurrent.
 */
#include "platform/config/AppConfig.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <fstream>

namespace quarnel::platform {
namespace {

AppConfig& CurrentConfig() {
    // Created on first use, so Current works before SetCurrent and then sees an empty object.
    static AppConfig config;
    return config;
}

[[noreturn]] void Wrong(const std::string& key, const char* expected) {
    throw ConfigError("app.json: \"" + key + "\" must be " + expected);
}

}  // namespace

AppConfig::AppConfig(nlohmann::json document) : document_(std::move(document)) {
    // The lookups by key depend on this: they expect an object at the top.
    if (!document_.is_object()) throw ConfigError("app.json: the file must hold one JSON object");
}

AppConfig AppConfig::Load(const std::filesystem::path& file) {
    // A missing build configuration stops the start, like a malformed one.
    std::string text;
    try {
        text = ReadFileText(file);
    } catch (const IoError& error) {
        throw ConfigError(std::string("app.json: ") + error.what());
    }
    return FromText(text);
}

AppConfig AppConfig::FromText(const std::string& text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a ConfigError.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) throw ConfigError("app.json: not valid JSON");
    return AppConfig(std::move(document));
}

const AppConfig& AppConfig::Current() { return CurrentConfig(); }
// Assigns into the same object, so references obtained from Current show the new values, while
// iterators or references into the old document become invalid.
void AppConfig::SetCurrent(AppConfig config) { CurrentConfig() = std::move(config); }

bool AppConfig::Has(const std::string& key) const { return document_.contains(key); }

std::string AppConfig::RequireString(const std::string& key) const {
    auto value = String(key);
    if (!value) throw ConfigError("app.json: required key \"" + key + "\" is missing");
    return *value;
}

int AppConfig::RequireInt(const std::string& key, int min, int max) const {
    auto it = document_.find(key);
    if (it == document_.end()) throw ConfigError("app.json: required key \"" + key + "\" is missing");
    // A number written as 3.0 is a floating-point value in JSON parsing and is refused here.
    if (!it->is_number_integer()) Wrong(key, "an integer");
    // Read wide so that the range is checked before narrowing. As an int, 4294967297 would
    // typically become 1 and could pass.
    auto value = it->get<long long>();
    if (value < min || value > max) {
        throw ConfigError("app.json: \"" + key + "\" must be between " + std::to_string(min) + " and " +
                          std::to_string(max));
    }
    return static_cast<int>(value);
}

std::optional<std::string> AppConfig::String(const std::string& key) const {
    auto it = document_.find(key);
    // Only an absent key counts as missing. A key holding null is present and fails the type
    // check.
    if (it == document_.end()) return std::nullopt;
    if (!it->is_string()) Wrong(key, "a string");
    return it->get<std::string>();
}

std::optional<double> AppConfig::Number(const std::string& key) const {
    auto it = document_.find(key);
    if (it == document_.end()) return std::nullopt;
    // Integers are accepted as well, so 3 is returned as 3.0.
    if (!it->is_number()) Wrong(key, "a number");
    return it->get<double>();
}

std::optional<std::vector<std::string>> AppConfig::StringList(const std::string& key) const {
    auto it = document_.find(key);
    if (it == document_.end()) return std::nullopt;
    if (!it->is_array()) Wrong(key, "a list of strings");
    // An empty array gives an empty list, not nullopt, and a single item of another type rejects
    // the whole list.
    std::vector<std::string> list;
    for (const auto& item : *it) {
        if (!item.is_string()) Wrong(key, "a list of strings");
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<std::filesystem::path> AppConfig::Path(const std::string& key,
                                                     const std::filesystem::path& baseDir) const {
    auto value = String(key);
    if (!value) return std::nullopt;
    std::filesystem::path file(*value);
    // With a baseDir of /app, data/a.txt becomes /app/data/a.txt, while /data/a.txt stays as it
    // is.
    return file.is_absolute() ? file : baseDir / file;
}

void AppConfig::RequireReadableFile(const std::string& key, const std::filesystem::path& file) {
    // Receives file system errors so that these checks do not throw their own exception. A path
    // that cannot be examined is reported as missing.
    std::error_code error;
    const char* fault = nullptr;
    if (!std::filesystem::exists(file, error)) {
        fault = "is missing";
    } else if (!std::filesystem::is_regular_file(file, error)) {
        fault = "is not a file";
    } else if (!std::ifstream(file, std::ios::binary)) {
        fault = "cannot be read";
    }
    if (fault) throw ConfigError("app.json: \"" + key + "\": " + file.string() + " " + fault);
}

std::string AppConfig::StringOr(const std::string& key, std::string fallback) const {
    // The fallback covers an absent key only; a value of the wrong type still throws.
    auto value = String(key);
    return value ? *value : std::move(fallback);
}

double AppConfig::NumberOr(const std::string& key, double fallback) const {
    auto value = Number(key);
    return value ? *value : fallback;
}

}  // namespace quarnel::platform
