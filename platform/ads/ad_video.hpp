#pragma once
// What the UI layer needs to draw the full-screen video overlay.
#include <string>

namespace dive {

struct AdVideoState {
    bool playing = false;
    std::string placement;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float secondsRemaining = 0.0f;
    bool canSkip = false;           // show the skip button
    float secondsUntilSkip = 0.0f;  // for a "skip in 2" countdown
};

}  // namespace dive
