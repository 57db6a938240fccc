#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask the game to quit at the next frame instead of killing it mid-save.
namespace dive {

void installQuitSignalHandlers();
// True once a signal came; the window systems turn it into Engine::requestQuit().
bool quitSignalRaised();
void clearQuitSignal();

}  // namespace dive
