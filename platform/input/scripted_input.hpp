#pragma once
// Scripted input for headless runs and tests: events at given frames or game times feed InputState as if a player
// had pressed them. A script file is JSON:
//   [ {"time": 1.0, "tap": [640, 360]}, {"frame": 90, "key": "w", "down": true},
//     {"time": 4.0, "key": "w", "down": false}, {"time": 5, "pointer": [100, 100], "down": true},
//     {"time": 6, "pad": {"left": [0, 1], "right": [0, -1]}} ]
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.hpp"

namespace dive {

struct InputEvent {
    enum class Kind { Key, Pointer, PointerMove, Tap, Pad, PadOff } kind = Kind::Key;
    std::optional<long> frame;  // when to apply: at this frame number...
    double time = 0;            // ...or when game time reaches this
    Key key = Key::None;
    bool down = true;
    Vec2 position;
    Vec2 padLeft, padRight;
    bool applied = false;
};

class ScriptedInput {
public:
    void add(InputEvent e) { events_.push_back(e); }
    void keyAt(double time, Key k, bool down);
    void tapAt(double time, Vec2 pixel);
    // Throws std::runtime_error naming the file and the entry.
    static ScriptedInput fromJson(const std::string& text, const std::string& source);
    static ScriptedInput fromFile(const std::string& path);
    // Applies due events to InputState; a tap is a press now and a release next frame.
    void apply(long frame, double time);
    bool finished() const { return next_ >= events_.size() && !releasePending_; }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    bool sorted_ = false;
    bool releasePending_ = false;
};

// Runs a script from the frame loop (an engine system placed before the UI reads input).
void installScriptedInput(std::shared_ptr<ScriptedInput> script);

}  // namespace dive
