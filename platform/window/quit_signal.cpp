/*
 * Records SIGINT and SIGTERM in a flag for the frame loop to poll, because a signal handler may do
 * very little itself.
 */
#include "platform/window/quit_signal.hpp"

#include <csignal>

namespace dive {

namespace {
volatile std::sig_atomic_t g_quit = 0;
extern "C" void onQuitSignal(int) {
    g_quit = 1;
}
}  // namespace

void installQuitSignalHandlers() {
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
}

bool quitSignalRaised() {
    return g_quit != 0;
}
void clearQuitSignal() {
    g_quit = 0;
}

}  // namespace dive
