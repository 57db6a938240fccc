#pragma once
// The engine log: plain and warning lines to stderr (and to any sink a test or the app installs).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace dive {

enum class LogLevel { Plain, Warning, Error };

void logLine(LogLevel level, std::string_view text);
// Receives every line; returns the previous sink. An empty sink means stderr only.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink setLogSink(LogSink sink);
// Silences stderr output (tests that capture lines keep their sink).
void setLogQuiet(bool quiet);

template <class... Args>
std::string concat(Args&&... args) {
    std::ostringstream s;
    (s << ... << args);
    return s.str();
}
template <class... Args>
void logInfo(Args&&... args) { logLine(LogLevel::Plain, concat(std::forward<Args>(args)...)); }
template <class... Args>
void logWarning(Args&&... args) { logLine(LogLevel::Warning, concat(std::forward<Args>(args)...)); }
template <class... Args>
void logError(Args&&... args) { logLine(LogLevel::Error, concat(std::forward<Args>(args)...)); }

}  // namespace dive
