/*
 * Filters each log line once, then hands it to the attached captures, the coloured console logger
 * and the rotating file logger. All of it works on one shared state, which holds the thresholds,
 * both loggers and the list of live captures. Neither that state nor the single-threaded sinks
 * take a lock, so calls must not overlap across threads. Lines written while no file is open reach
 * the captures and the console alone.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    LogLevel consoleLevel = LogLevel::Info;
    bool console = true;
    std::shared_ptr<spdlog::logger> consoleLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Levels compare by their order in the enum, Info below Warning below Error. With minimum Info
    // and console level Error, a Warning passes here, reaches the captures and the file, and is
    // held back from the console alone.
    if (level < s.minimum) return;
    for (LogCapture* c : s.captures) c->lines.push_back({level, std::string(text)});
    if (s.console && level >= s.consoleLevel) {
        if (!s.consoleLogger) {
            s.consoleLogger = spdlog::stderr_color_st("twofold-console");
            s.consoleLogger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
            s.consoleLogger->set_level(spdlog::level::trace);
        }
        // The text goes in as an argument, not as the format, so braces inside it are printed as
        // they are.
        s.consoleLogger->log(ToSpd(level), "{}", text);
    }
    if (s.fileLogger) s.fileLogger->log(ToSpd(level), "{}", text);
}

bool Log::OpenFile(const std::string& path, LogFileLimits limits) {
    LogState& s = State();
    // The old file is let go first, so when the new one cannot be opened no file logger is left
    // and lines go unfiled until a later call succeeds.
    if (s.fileLogger) {
        s.fileLogger->flush();
        spdlog::drop(s.fileLogger->name());
        s.fileLogger.reset();
    }
    if (path.empty()) return true;
    try {
        // Limits of 0 and 0 are raised here to 1024 bytes and one backup.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path, std::max<size_t>(limits.maxBytes, 1024),
                                                                           std::max<size_t>(limits.backups, 1));
        s.fileLogger = std::make_shared<spdlog::logger>("twofold-file", sink);
        s.fileLogger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        s.fileLogger->set_level(spdlog::level::trace);
        // Every line is flushed as it is written, so the last ones before a crash are not left in
        // the logger's buffer.
        s.fileLogger->flush_on(spdlog::level::trace);
        // The log may name the player; it is the owner's alone, like the store.
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "info")
        out = LogLevel::Info;
    else if (text == "warning" || text == "warn")
        out = LogLevel::Warning;
    else if (text == "error")
        out = LogLevel::Error;
    else
        return false;
    return true;
}

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removal is by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
}
bool LogCapture::ContainsSubstring(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine
