#include "platform/window/quit_signal.hpp"

#include <csignal>

namespace dive {

namespace {
volatile std::sig_atomic_t g_quit = 0;
extern "C" void OnQuitSignal(int) {
    g_quit = 1;
}
}  // namespace

void InstallQuitSignalHandlers() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignalRaised() {
    return g_quit != 0;
}
void ClearQuitSignal() {
    g_quit = 0;
}

}  // namespace dive
