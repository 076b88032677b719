#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

enum class LogLevel { Info, Warning, Error };

// Process-wide log: console plus an optional rotating file. Every host Part
// writes through it (Util.Log and friends end here). Control characters and
// bytes outside UTF-8 are written escaped (EscapeUnprintable).
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Adds a rotating file sink; the folder is created when missing.
    static void OpenFile(const std::filesystem::path& file);
    static void SetConsoleEnabled(bool enabled);
};

// Collects every line written while it lives, as written (escaped), for
// tests that check log texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::size_t Count(std::string_view fragment) const;
    void Clear();

private:
    std::size_t slot_;
};

}  // namespace quarnel::platform
