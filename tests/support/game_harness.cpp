/*
 * Boots, drives and tears down a complete headless game for a test. boot() puts the process-wide
 * services in a known state, assembles the runtime on a private settings folder and adds an input
 * system; shutdown() undoes the global settings. Input calls only queue closures, which the next
 * frame applies, and tap() also runs the frames it needs. restart() keeps the language, the folder
 * and the captured log lines.
 */
#include "support/game_harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>
#include <memory>

#include "platform/ads/ad_service.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/window/window.hpp"

namespace dive::test {

namespace {
// Input written between frames would be wiped by the frame's own edge reset; feed it from inside the frame,
// where a real backend feeds its events.
class HarnessInput final : public EngineSystem {
public:
    const char* name() const override { return "harness-input"; }
    int order() const override { return -90; }
    void beginFrame() override {
        // Taken out before running, so a closure that queues more input adds it to the next frame.
        auto q = std::move(queue);
        queue.clear();
        for (auto& f : q) f(InputState::get());
    }
    std::vector<std::function<void(InputState&)>> queue;
};
// Does not own the system: the engine holds it, and each boot() points this at the new one.
HarnessInput* g_input = nullptr;

std::filesystem::path FreshDir() {
    static int n = 0;
    // The process id separates parallel test runs and the counter separates harnesses within one
    // run. Ids get reused, so an old folder of the same name is removed first.
    auto base = std::filesystem::temp_directory_path() /
                ("reefdive-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}
}  // namespace

GameHarness::GameHarness(std::string lang) : lang_(std::move(lang)), dir_(FreshDir()) { boot(); }

GameHarness::~GameHarness() {
    shutdown();
    // The error_code overload does not throw on a failed delete; an exception leaving a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameHarness::boot() {
    Engine::get().reset();
    setLogQuiet(true);
    // The sink captures this, so shutdown() has to remove it before the harness is gone. Lines are
    // added and never cleared, so logged() also finds those from before a restart.
    setLogSink([this](LogLevel, std::string_view text) { lines_.emplace_back(text); });
    Device::setHeadless(true);
    Device::clearOpenedUrls();
    Device::clearQuitRequest();
    Device::setLanguageOverride(lang_);
    // The instance is not rebuilt by a restart, so a fresh value is assigned over it.
    AdService::instance() = AdService{};
    RuntimeOptions ro;
    ro.settingsDir = dir_.string();
    ro.fixedFrameStep = step;
    assembleRuntime(ro);
    auto input = std::make_shared<HarnessInput>();
    g_input = input.get();
    Engine::get().addSystem(input);
}

void GameHarness::shutdown() {
    // The engine goes first, while the sink is still in place, so lines logged during its teardown
    // are captured too.
    Engine::get().reset();
    setLogSink({});
    setLogQuiet(false);
    Device::setLanguageOverride("");
}

void GameHarness::screen(int w, int h) { resizeHeadlessScreen(w, h); }

void GameHarness::restart() {
    shutdown();
    boot();
}

void GameHarness::load(const std::string& scene) {
    // A failed ASSERT returns from load() only; the test itself goes on.
    ASSERT_TRUE(Engine::get().loadSceneNow(scene)) << SceneLoader::lastError();
}

void GameHarness::frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().runFrame(step);
}

// Rounds to the nearest frame: 0.5 s at 1/60 gives 30 even if the division comes out at 29.9999.
void GameHarness::seconds(float s) { frames(static_cast<int>(s / step + 0.5f)); }

void GameHarness::tap(Vec2 pixel) {
    g_input->queue.push_back([pixel](InputState& in) {
        in.setMousePosition(pixel);
        in.setMouseButton(true);
    });
    frames(1);
    g_input->queue.push_back([](InputState& in) { in.setMouseButton(false); });
    frames(1);
}

Vec2 GameHarness::centreOf(const std::string& path) const {
    SceneObject* o = findObject(path);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and a
    // default Vec2 returned.
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    auto* r = o->getComponent<UiRect>();
    EXPECT_NE(r, nullptr) << path << " has no UiRect";
    if (!r) return {};
    auto w = r->worldRect();
    return {(w.min.x + w.max.x) * 0.5f, (w.min.y + w.max.y) * 0.5f};
}

void GameHarness::tapObject(const std::string& path) { tap(centreOf(path)); }

void GameHarness::key(int keyCode, bool down) {
    // Runs no frame itself; the change shows after the next frames() call.
    g_input->queue.push_back([keyCode, down](InputState& in) { in.setKey(static_cast<Key>(keyCode), down); });
}

void GameHarness::input(std::function<void(InputState&)> change) { g_input->queue.push_back(std::move(change)); }

bool GameHarness::logged(const std::string& line) const {
    // Matches a whole line exactly, not a part of one.
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string GameHarness::sceneName() const { return World::get().currentSceneName(); }

}  // namespace dive::test
