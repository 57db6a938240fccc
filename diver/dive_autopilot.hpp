#pragma once
// A player without hands, for demos and whole-dive tests (`reefdive --autopilot`). In the menu it taps the first
// dive site; in a dive it follows the pointer to the nearest chest, close enough to open it, goes on until none is
// left, then rises until the dive controller asks whether to end the dive and says yes. It answers every other
// dialog with its first button. It plays through the input a player has, once a frame before the UI reads it: a
// gamepad's two sticks and taps of the primary pointer, so the dive controller, the sticks and the dialogs all
// run as they do for a person.
#include <string>

namespace dive {

class DiveAutopilot {
public:
    struct Options {
        std::string site = "Level_1";  // the menu operation of the site button to tap
        // Seconds it stays by a chest it has just opened, so that a watcher sees the treasure come out.
        float linger = 0.0f;
    };
    // Adds the autopilot to the engine's systems.
    static void install(const Options& options);
    static void install() { install(Options{}); }
    // Back in the menu after a dive: the autopilot's work is done and it has let go of the controls.
    static bool finished();
};

}  // namespace dive
