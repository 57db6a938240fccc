#pragma once
// What the reef benchmarks share: a whole game runtime (headless or in the window) on a fresh settings directory,
// the tap on the menu's first dive site as a player makes it, and frame-time figures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/seabed/seabed_terrain.hpp"
#include "core/animated_button.hpp"
#include "diver/dive_off_boat.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive::bench {

// Input changes fed from inside the next frame, where a backend feeds its events (written between frames, the
// frame's own edge reset would wipe a press).
class QueuedInput final : public EngineSystem {
public:
    const char* name() const override { return "bench-input"; }
    int order() const override { return -90; }
    void beginFrame() override {
        auto q = std::move(queue_);
        queue_.clear();
        for (auto& f : q) f(InputState::get());
    }
    static void next(std::function<void(InputState&)> change) {
        if (QueuedInput* q = Engine::get().system<QueuedInput>()) q->queue_.push_back(std::move(change));
    }

private:
    std::vector<std::function<void(InputState&)>> queue_;
};

class GameRuntime {
public:
    // A window at 1280x720 when `window`, else the headless runtime. Every frame a fixed `step`; the engine's
    // random generator seeded with `seed`.
    GameRuntime(bool window, float step, uint64_t seed = 3)
        : dir_(std::filesystem::temp_directory_path() / ("reefdive-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        setLogQuiet(true);
        random::initState(seed);
        Device::setHeadless(!window);
        RuntimeOptions ro;
        ro.video = window ? RuntimeOptions::Video::Window : RuntimeOptions::Video::Null;
        ro.settingsDir = dir_.string();
        ro.fixedFrameStep = step;
        try {
            assembleRuntime(ro);
            Engine::get().addSystem(std::make_shared<QueuedInput>());
            ok_ = true;
        } catch (const RuntimeError&) {
            return;
        }
        SettingsStore::instance().set("disabletutorial", 1);  // no message box over the first dive
    }
    ~GameRuntime() {
        Engine::get().reset();
        InputState::get().reset();
        QualitySettings::reset();
        setLogQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }

private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

// Off the boat (`jumpSeconds` on it), then forward and down until the diver is a few metres over the seabed or a
// minute has passed. The down key is let go at the end; forward stays held.
inline void DescendToSeabed(float step, float jumpSeconds) {
    InputState& in = InputState::get();
    for (float t = 0; t < jumpSeconds; t += step) Engine::get().runFrame(step);
    in.setKey(Key::W, true);
    in.setKey(Key::C, true);
    for (float t = 0; t < 60.0f; t += step) {
        Engine::get().runFrame(step);
        const DiveOffBoat* d = DiveOffBoat::instance.get();
        const SeabedTerrain* ground = SeabedTerrain::active();
        if (!d || !ground) continue;
        const Vec3 p = d->object().position();
        if (p.y < ground->field().heightAt(p.x, p.z) + 7.0f) break;
    }
    in.setKey(Key::C, false);
}

// Where the menu's button for a site operation ("Level_1") sits on the screen, once it is up.
inline std::optional<Vec2> SiteButton(const std::string& op) {
    for (AnimatedButton* b : allComponentsOfType<AnimatedButton>()) {
        for (const SceneEvent::Call& c : b->activate.calls) {
            if (c.operation != op || !b->object().activeInTree()) continue;
            if (const UiRect* r = b->object().getComponent<UiRect>()) return r->worldRect().ordered().center();
        }
    }
    return std::nullopt;
}

inline double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Wall milliseconds of one frame of `dt` seconds.
inline double TimedFrame(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().runFrame(dt);
    return Ms(std::chrono::steady_clock::now() - t0);
}

// The load of a dive site as a player starts it on a fresh installation (later visits to the menu may bring up
// the rating prompt first): the menu is up and settled, the site's button is tapped, the
// menu fades out, the site loads in one frame, and its first frames run (first uses of meshes and materials).
struct SiteLoad {
    bool ok = false;
    double tapToFirstFrameMs = 0;  // wall time of every frame from the tap to the site's first frame, inclusive
    double loadFrameMs = 0;        // the frame that builds the site
    double firstFramesMs = 0;      // the site's first ten frames after it
    double gameSeconds = 0;        // game time from the tap to the site's first frame (the fade)
};

inline SiteLoad LoadSiteFromMenu(const std::string& op, const std::string& scene, float step,
                                 const std::function<void()>& afterFrame = {}) {
    SiteLoad r;
    if (!Engine::get().loadSceneNow("menu")) return r;
    for (int i = 0; i < static_cast<int>(3.0f / step); ++i) Engine::get().runFrame(step);
    const std::optional<Vec2> at = SiteButton(op);
    if (!at) return r;
    const Vec2 pixel = *at;
    QueuedInput::next([pixel](InputState& in) {
        in.setMousePosition(pixel);
        in.setMouseButton(true);
    });
    const double t0 = time::gameSeconds();
    double total = TimedFrame(step);
    QueuedInput::next([](InputState& in) { in.setMouseButton(false); });
    for (int i = 0; i < static_cast<int>(10.0f / step) && World::get().currentSceneName() != scene; ++i) {
        const double ms = TimedFrame(step);
        total += ms;
        if (afterFrame) afterFrame();
        if (World::get().currentSceneName() == scene) r.loadFrameMs = ms;
    }
    if (World::get().currentSceneName() != scene) return r;
    // The frame that loaded the site ends with the load; its first own frame follows.
    total += TimedFrame(step);
    r.gameSeconds = time::gameSeconds() - t0;
    r.tapToFirstFrameMs = total;
    for (int i = 0; i < 10; ++i) r.firstFramesMs += TimedFrame(step);
    r.ok = true;
    return r;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace dive::bench
