#include "platform/input/scripted_input.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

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

static Vec2 readVec2(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(where + ": expected [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

ScriptedInput ScriptedInput::fromJson(const std::string& text, const std::string& source) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!j.is_array()) throw std::runtime_error(source + ": an input script is a list of events");
    ScriptedInput s;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        std::string where = source + ": event " + std::to_string(i);
        if (!e.is_object()) throw std::runtime_error(where + ": must be an object");
        InputEvent ev;
        if (e.contains("frame")) {
            if (!e["frame"].is_number_integer()) throw std::runtime_error(where + ": 'frame' must be an integer");
            ev.frame = e["frame"].get<long>();
        } else if (e.contains("time")) {
            if (!e["time"].is_number()) throw std::runtime_error(where + ": 'time' must be a number");
            ev.time = e["time"].get<double>();
        } else {
            throw std::runtime_error(where + ": needs 'frame' or 'time'");
        }
        if (e.contains("down")) {
            if (!e["down"].is_boolean()) throw std::runtime_error(where + ": 'down' must be true or false");
            ev.down = e["down"].get<bool>();
        }
        if (e.contains("key")) {
            if (!e["key"].is_string()) throw std::runtime_error(where + ": 'key' must be a key name");
            ev.kind = InputEvent::Kind::Key;
            ev.key = keyFromName(e["key"].get<std::string>());
            if (ev.key == Key::None) throw std::runtime_error(where + ": unknown key '" + e["key"].get<std::string>() + "'");
        } else if (e.contains("tap")) {
            ev.kind = InputEvent::Kind::Tap;
            ev.position = readVec2(e["tap"], where + ": 'tap'");
        } else if (e.contains("pointer")) {
            ev.kind = InputEvent::Kind::Pointer;
            ev.position = readVec2(e["pointer"], where + ": 'pointer'");
        } else if (e.contains("move")) {
            ev.kind = InputEvent::Kind::PointerMove;
            ev.position = readVec2(e["move"], where + ": 'move'");
        } else if (e.contains("pad")) {
            const auto& p = e["pad"];
            if (p.is_null()) {
                ev.kind = InputEvent::Kind::PadOff;
            } else {
                if (!p.is_object()) throw std::runtime_error(where + ": 'pad' must be an object or null");
                ev.kind = InputEvent::Kind::Pad;
                if (p.contains("left")) ev.padLeft = readVec2(p["left"], where + ": 'pad.left'");
                if (p.contains("right")) ev.padRight = readVec2(p["right"], where + ": 'pad.right'");
            }
        } else {
            throw std::runtime_error(where + ": needs one of key, tap, pointer, move, pad");
        }
        s.add(ev);
    }
    return s;
}

ScriptedInput ScriptedInput::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the input script");
    std::ostringstream s;
    s << in.rdbuf();
    return fromJson(s.str(), path);
}

void ScriptedInput::apply(long frame, double time) {
    InputState& in = InputState::get();
    if (releasePending_) {
        in.setMouseButton(false);
        releasePending_ = false;
    }
    if (!sorted_) {
        // Frame-stamped and time-stamped events keep their own order; a stable sort by due moment is enough.
        std::stable_sort(events_.begin(), events_.end(), [](const InputEvent& a, const InputEvent& b) {
            double ka = a.frame ? static_cast<double>(*a.frame) * 1e-9 : a.time;
            double kb = b.frame ? static_cast<double>(*b.frame) * 1e-9 : b.time;
            if (a.frame.has_value() != b.frame.has_value()) return a.frame.has_value();
            return ka < kb;
        });
        sorted_ = true;
    }
    for (size_t i = next_; i < events_.size(); ++i) {
        InputEvent& e = events_[i];
        if (e.applied) continue;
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
                in.padLeft = in.padRight = {};
                break;
        }
        e.applied = true;
        while (next_ < events_.size() && events_[next_].applied) ++next_;
        if (e.kind == InputEvent::Kind::Tap) break;  // one tap a frame so that each gets its release
    }
}

namespace {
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
