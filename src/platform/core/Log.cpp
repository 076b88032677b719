/*
 * Sends each message, escaped, to one shared spdlog logger and to every live LogCapture. All state
 * sits in a single LogState, whose mutex guards both the logger and the captures. The logger is
 * built on first use, under that lock. A LogCapture holds just an index into the capture list, and
 * its searches run on a copy of the lines.
 */
#include "platform/core/Log.h"

#include "platform/core/PrintableText.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <optional>

namespace quarnel::platform {
namespace {

struct Captured {
    std::vector<LogCapture::Line> lines;
};

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    // Indexed by LogCapture::slot_. An ended capture leaves an empty entry, so the indices of
    // later ones stay valid.
    std::vector<std::optional<Captured>> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

// Call with the mutex held: the first call builds the logger, and nothing here locks.
std::shared_ptr<spdlog::logger>& Logger() {
    LogState& state = State();
    if (!state.logger) {
        state.console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        state.logger = std::make_shared<spdlog::logger>("quarnel", state.console);
        state.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        state.logger->set_level(spdlog::level::info);
        // Warnings and errors are flushed at once; info lines may wait in a sink's buffer.
        state.logger->flush_on(spdlog::level::warn);
    }
    return state.logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Messages carry server answers, file names and script texts: one message
    // stays one line, and no byte of it reaches a terminal raw.
    const std::string line = EscapeUnprintable(message);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The text goes in as an argument, so braces in a message are not read as format fields.
    Logger()->log(ToSpd(level), "{}", line);
    for (auto& capture : state.captures) {
        if (capture) capture->lines.push_back({level, line});
    }
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::OpenFile(const std::filesystem::path& file) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), 4 * 1024 * 1024, 3);
    // The file has its own pattern, with the date. Logger() sets its pattern on the sinks present
    // when it is built, so this one is kept.
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    Logger()->sinks().push_back(sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Called for its side effect: state.console is null until the logger exists.
    Logger();
    state.console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.emplace_back(Captured{});
    slot_ = state.captures.size() - 1;
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Empties this slot, then drops empty entries from the end. With slots 0, 1 and 2, ending 1
    // first keeps the size at 3; ending 2 then shrinks it to 1.
    state.captures[slot_].reset();
    while (!state.captures.empty() && !state.captures.back()) state.captures.pop_back();
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.captures[slot_]->lines;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const Line& line : Lines()) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::Count(std::string_view fragment) const {
    std::size_t count = 0;
    // Counts matching lines, not matches: "aa" counts once for the fragment "a".
    for (const Line& line : Lines()) {
        if (line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

void LogCapture::Clear() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures[slot_]->lines.clear();
}

}  // namespace quarnel::platform
