#pragma once
// The game's log: three levels, to standard error and to "twofold.log" in the data folder.
// Tests attach a LogCapture to read back the lines the game wrote.
//
// The file keeps every line at or above the minimum level; standard error shows only lines at or above
// the console level (errors unless asked for more), so a player starting the game from a shell is not
// flooded by traces. The file is bounded: when it passes LogFileLimits::maxBytes it is renamed to
// "twofold.1.log" (the older ones shift up to "twofold.<backups>.log", the oldest goes) and a new one
// starts.
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogFileLimits {
    size_t maxBytes = 4 * 1024 * 1024;  // size of one file before it is rotated
    size_t backups = 2;                 // rotated files kept beside the current one
};

class Log {
public:
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void Write(LogLevel level, std::string_view text);

    // Opens (or reopens) the log file at `path`; an empty path closes it. Returns false when it cannot be written.
    static bool OpenFile(const std::string& path, LogFileLimits limits = {});
    // Lines below `level` are not shown on standard error (they still reach the file and captures).
    static void SetConsoleLevel(LogLevel level);
    // Lines below `level` are dropped everywhere (standard error, file, captures).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Parses "info", "warning", "error" (also "warn"); false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& out);
    // Standard error output can be silenced (tests keep it quiet unless asked).
    static void SetConsoleEnabled(bool enabled);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;  // a line equal to `text`
    bool Contains(LogLevel level, std::string_view text) const;
    bool ContainsSubstring(std::string_view part) const;  // any line containing `part`
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines;
};

}  // namespace engine
