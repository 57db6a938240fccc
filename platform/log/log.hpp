#pragma once
// The engine log: plain and warning lines to stderr (and to any sink a test or the app installs).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace dive {

enum class LogLevel { Plain, Warning, Error };

void LogLine(LogLevel level, std::string_view text);
// Receives every line; returns the previous sink. An empty sink means stderr only.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink SetLogSink(LogSink sink);
// Silences stderr output (tests that capture lines keep their sink).
void SetLogQuiet(bool quiet);

template <class... Args>
std::string Concat(Args&&... args) {
    std::ostringstream s;
    (s << ... << args);
    return s.str();
}
template <class... Args>
void logInfo(Args&&... args) { LogLine(LogLevel::Plain, Concat(std::forward<Args>(args)...)); }
template <class... Args>
void LogWarning(Args&&... args) { LogLine(LogLevel::Warning, Concat(std::forward<Args>(args)...)); }
template <class... Args>
void LogError(Args&&... args) { LogLine(LogLevel::Error, Concat(std::forward<Args>(args)...)); }

}  // namespace dive
