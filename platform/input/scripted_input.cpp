/*
 * Turns a JSON list into input events and replays them into InputState. fromFile() reads the text
 * within a size bound, and fromJson() checks every entry and stops at the first bad one with an
 * error that names it, so a script is accepted whole or not at all. ScriptSystem then calls
 * apply() at the start of a frame with the current frame number and game time. Between calls the
 * script remembers which events are done and whether a tap still owes its release.
 */
#include "platform/input/scripted_input.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/io/bounded_file.hpp"
#include "platform/io/json_text.hpp"

#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"

namespace dive {

void ScriptedInput::keyAt(double time, Key k, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.time = time;
    e.key = k;
    e.down = down;
    add(e);
}

void ScriptedInput::tapAt(double time, Vec2 pixel) {
    InputEvent e;
    e.kind = InputEvent::Kind::Tap;
    e.time = time;
    e.position = pixel;
    add(e);
}

namespace {

using nlohmann::json;

// A script is written by hand or by a test: a few hundred events. The bounds keep a wrong file (or a device named
// in its place) from taking the machine's memory.
constexpr size_t kMaxScriptBytes = 4u << 20;
// A valid script needs four levels: the list, an event, its pad object and a stick's [x, y].
constexpr int kMaxJsonDepth = 8;
// Needed beside the byte limit: at three bytes for each "{}," more than a million entries would
// fit into 4 MiB.
constexpr size_t kMaxEvents = 100000;

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

// Scalars other than strings are quoted as they stand; strings and containers are only described,
// which keeps error messages short.
std::string found(const json& j) {
    if (j.is_number() || j.is_boolean() || j.is_null()) return j.dump();
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list of " + std::to_string(j.size());
    return "an object";
}

float coordinate(const json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected [x, y] of numbers, got " + found(j) + " in it");
    const double d = j.get<double>();
    // Converting a double beyond float's range is undefined behaviour, so 1e39 must be refused
    // before the cast.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail(where, "expected [x, y] of numbers, got " + j.dump() + ", too large for a float");
    return static_cast<float>(d);
}

Vec2 readVec2(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y], got " + found(j));
    return {coordinate(j[0], where), coordinate(j[1], where)};
}

// Catches misspelt keys, which would otherwise be ignored: with "dwon": false the event would keep
// its default and press the key instead of releasing it.
void onlyKeys(const json& j, std::initializer_list<const char*> known, const std::string& where) {
    for (const auto& item : j.items()) {
        const std::string& k = item.key();
        if (std::find_if(known.begin(), known.end(), [&](const char* n) { return k == n; }) != known.end()) continue;
        std::string list;
        for (const char* n : known) list += (list.empty() ? "" : ", ") + std::string(n);
        fail(where, "unknown key '" + k + "' (known: " + list + ")");
    }
}

}  // namespace

ScriptedInput ScriptedInput::fromJson(const std::string& text, const std::string& source) {
    json j;
    try {
        j = parseJsonBounded(text, kMaxScriptBytes, kMaxJsonDepth);
    } catch (const JsonTextError& e) {
        throw std::runtime_error(source + ": " + e.what());
    }
    if (!j.is_array()) throw std::runtime_error(source + ": an input script is a list of events, got " + found(j));
    if (j.size() > kMaxEvents)
        throw std::runtime_error(source + ": " + std::to_string(j.size()) + " events, more than the " +
                                 std::to_string(kMaxEvents) + " a script may hold");
    ScriptedInput s;
    s.events_.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        // Positions count from 0. Nested readers extend this prefix, giving messages such as
        // "file: event 3: 'tap': expected [x, y], got a list of 3".
        std::string where = source + ": event " + std::to_string(i);
        if (!e.is_object()) fail(where, "must be an object, got " + found(e));
        onlyKeys(e, {"frame", "time", "down", "key", "tap", "pointer", "move", "pad"}, where);
        InputEvent ev;
        // Equal answers mean both stamps or neither, and either way the due moment would be
        // unclear.
        if (e.contains("frame") == e.contains("time")) fail(where, "needs one of 'frame' or 'time'");
        if (e.contains("frame")) {
            const json& f = e["frame"];
            // Unsigned first: 18446744073709551615 must not come back as frame -1.
            const bool ok = f.is_number_unsigned()
                                ? f.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<long>::max())
                                : f.is_number_integer() && f.get<int64_t>() >= 0 &&
                                      f.get<int64_t>() <= std::numeric_limits<long>::max();
            if (!ok)
                fail(where, "'frame' must be an integer in 0.." + std::to_string(std::numeric_limits<long>::max()) +
                                ", got " + found(f));
            // The range check above makes this conversion exact. A value written as 90.0 does not
            // get here, since the parser stores it as floating point and not as an integer.
            ev.frame = f.get<long>();
        } else {
            const json& t = e["time"];
            if (!t.is_number() || t.get<double>() < 0 || !std::isfinite(t.get<double>()))
                fail(where, "'time' must be a number of seconds, 0 or more, got " + found(t));
            ev.time = t.get<double>();
        }
        // Without "down" the event keeps its default of true, so a bare key or pointer entry is a
        // press. The other kinds accept the key too, but apply() does not look at it for them.
        if (e.contains("down")) {
            if (!e["down"].is_boolean()) fail(where, "'down' must be true or false, got " + found(e["down"]));
            ev.down = e["down"].get<bool>();
        }
        const int kinds = int(e.contains("key")) + int(e.contains("tap")) + int(e.contains("pointer")) +
                          int(e.contains("move")) + int(e.contains("pad"));
        if (kinds != 1) fail(where, "needs one of key, tap, pointer, move, pad");
        if (e.contains("key")) {
            if (!e["key"].is_string()) fail(where, "'key' must be a key name, got " + found(e["key"]));
            ev.kind = InputEvent::Kind::Key;
            ev.key = keyFromName(e["key"].get<std::string>());
            if (ev.key == Key::None) fail(where, "unknown key '" + e["key"].get<std::string>() + "'");
        } else if (e.contains("tap")) {
            ev.kind = InputEvent::Kind::Tap;
            ev.position = readVec2(e["tap"], where + ": 'tap'");
        } else if (e.contains("pointer")) {
            ev.kind = InputEvent::Kind::Pointer;
            ev.position = readVec2(e["pointer"], where + ": 'pointer'");
        } else if (e.contains("move")) {
            ev.kind = InputEvent::Kind::PointerMove;
            ev.position = readVec2(e["move"], where + ": 'move'");
        } else {
            const auto& p = e["pad"];
            // contains() is also true for a null value, so "pad": null arrives here and means that
            // the gamepad is unplugged.
            if (p.is_null()) {
                ev.kind = InputEvent::Kind::PadOff;
            } else {
                if (!p.is_object()) fail(where, "'pad' must be an object or null, got " + found(p));
                onlyKeys(p, {"left", "right"}, where + ": 'pad'");
                ev.kind = InputEvent::Kind::Pad;
                // A stick left out keeps the event's default value, and apply() copies both
                // sticks, so naming one does not preserve the other's earlier position.
                if (p.contains("left")) ev.padLeft = readVec2(p["left"], where + ": 'pad.left'");
                if (p.contains("right")) ev.padRight = readVec2(p["right"], where + ": 'pad.right'");
            }
        }
        s.add(ev);
    }
    return s;
}

ScriptedInput ScriptedInput::fromFile(const std::string& path) {
    // Without blocking, and only a regular file of a sane size: a named pipe or /dev/zero given by mistake is an
    // error, not a hang or an endless read.
    BoundedRead r = readBoundedFile(path, kMaxScriptBytes);
    if (!r.ok()) throw std::runtime_error("input script " + path + ": " + r.problem);
    return fromJson(r.text, path);
}

void ScriptedInput::apply(long frame, double time) {
    InputState& in = InputState::get();
    // The release comes before any new event, so a tap that follows directly finds the button up
    // and makes a fresh press edge. apply() does not clear old edges itself;
    // InputState::beginFrame() must have run first, since running it afterwards would wipe the
    // ones set here.
    if (releasePending_) {
        in.setMouseButton(false);
        releasePending_ = false;
    }
    if (!sorted_) {
        // Frame-stamped and time-stamped events keep their own order; a stable sort by due moment is enough.
        std::stable_sort(events_.begin(), events_.end(), [](const InputEvent& a, const InputEvent& b) {
            // The scale does not affect the order: events with different kinds of stamp are
            // separated before ka and kb are compared. Frame-stamped events all sort ahead of
            // time-stamped ones, so when both are due in one call the frame-stamped ones go first.
            double ka = a.frame ? static_cast<double>(*a.frame) * 1e-9 : a.time;
            double kb = b.frame ? static_cast<double>(*b.frame) * 1e-9 : b.time;
            if (a.frame.has_value() != b.frame.has_value()) return a.frame.has_value();
            return ka < kb;
        });
        sorted_ = true;
    }
    // Looks at every remaining event instead of stopping at the first that is not due, because the
    // two kinds of stamp advance separately. With events at frame 500 and time 1.0, the second may
    // fire long before the first; next_ then stays at 0 until frame 500 and jumps to 2.
    for (size_t i = next_; i < events_.size(); ++i) {
        InputEvent& e = events_[i];
        if (e.applied) continue;
        // The tolerance absorbs rounding in summed time: ten steps of 0.1 add up to
        // 0.9999999999999999, which must still trigger an event at 1.0.
        bool due = e.frame ? *e.frame <= frame : e.time <= time + 1e-9;
        if (!due) continue;
        switch (e.kind) {
            case InputEvent::Kind::Key: in.setKey(e.key, e.down); break;
            case InputEvent::Kind::Pointer:
                in.setMousePosition(e.position);
                in.setMouseButton(e.down);
                break;
            case InputEvent::Kind::PointerMove: in.setMousePosition(e.position); break;
            case InputEvent::Kind::Tap:
                in.setMousePosition(e.position);
                in.setMouseButton(true);
                releasePending_ = true;
                break;
            case InputEvent::Kind::Pad:
                in.padConnected = true;
                in.padLeft = e.padLeft;
                in.padRight = e.padRight;
                break;
            case InputEvent::Kind::PadOff:
                in.padConnected = false;
                // Centres the sticks too, so code that reads them without asking padConnected does
                // not keep steering.
                in.padLeft = in.padRight = {};
                break;
        }
        e.applied = true;
        while (next_ < events_.size() && events_[next_].applied) ++next_;
        // Events behind the tap wait for the next call even if they are due. Two taps at 1.0
        // therefore give a press, then a release and a press in the next frame, then a release.
        if (e.kind == InputEvent::Kind::Tap) break;  // one tap a frame so that each gets its release
    }
}

namespace {
// Shares ownership of the script, so the caller can keep its own pointer and ask finished(). The
// pointer must not be null, as beginFrame() uses it unchecked.
class ScriptSystem final : public EngineSystem {
public:
    explicit ScriptSystem(std::shared_ptr<ScriptedInput> s) : script_(std::move(s)) {}
    const char* name() const override { return "scripted-input"; }
    int order() const override { return -100; }
    void beginFrame() override { script_->apply(static_cast<long>(time::frameNumber()), time::gameSeconds()); }

private:
    std::shared_ptr<ScriptedInput> script_;
};
}  // namespace

void installScriptedInput(std::shared_ptr<ScriptedInput> script) {
    Engine::get().addSystem(std::make_shared<ScriptSystem>(std::move(script)));
}

}  // namespace dive
