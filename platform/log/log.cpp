#include "platform/log/log.hpp"

#include <cstdio>
#include <mutex>

#include "platform/log/printable.hpp"

namespace dive {
namespace {
std::mutex g_mutex;
LogSink g_sink;
bool g_quiet = false;
}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(sink, g_sink);
    return sink;
}

void setLogQuiet(bool quiet) {
    std::lock_guard lock(g_mutex);
    g_quiet = quiet;
}

void logLine(LogLevel level, std::string_view raw) {
    // Lines quote names and values from files and the command line: whatever they hold stays readable text.
    const std::string text = printable(raw);
    std::lock_guard lock(g_mutex);
    if (!g_quiet) {
        const char* prefix = level == LogLevel::Warning ? "warning: " : (level == LogLevel::Error ? "error: " : "");
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (g_sink) g_sink(level, text);
}

}  // namespace dive
