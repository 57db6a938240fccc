// The game executable: a window, or headless for tests and simulation.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "diver/dive_autopilot.hpp"
#include "exploration/chest_tally.hpp"
#include "flow/third_person_swimmer_controller.hpp"
#include "options.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/device/device.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/log/log.hpp"
#include "platform/log/printable.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/assets.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/stats/frame_stats.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"
#include "version.hpp"

using namespace dive;

namespace {

// Seconds on the monotonic clock, which changes to the system time don't move. Its zero point is
// arbitrary, so a reading means something only as the difference of two.
double wallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Exit status: 2 for a bad command line, an unusable input script, bad data or a scene that did
// not load; 1 when no window or OpenGL context could be made; 0 otherwise, including --help and
// --version.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "reefdive: %s\nTry 'reefdive --help' for more information.\n", printable(error).c_str());
        return 2;
    }
    AppOptions opt = *parsed;
    if (opt.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("%s %s\n", REEFDIVE_NAME, REEFDIVE_VERSION);
        return 0;
    }

    if (!opt.assets.empty()) setAssetRoot(opt.assets);
    // The optional is tested, not its value, so --seed 0 counts as given. Without the option the
    // clock's tick count serves, and the log line below prints the seed in use so that a run can
    // be repeated with it.
    uint64_t seed = opt.seed ? *opt.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    random::initState(seed);
    Device::setHeadless(opt.headless);
    if (!opt.lang.empty()) Device::setLanguageOverride(opt.lang);

    if (opt.offlineAds) AdService::instance().setOffline(true);
    if (opt.diveTime) ThirdPersonSwimmerController::SetDiveTimeOverride(static_cast<float>(*opt.diveTime));

    RuntimeOptions ro;
    // A picture of a headless run needs GL: draw into a hidden window (Mesa under a virtual display is fine).
    ro.video = !opt.headless                ? RuntimeOptions::Video::Window
               : !opt.screenshot.empty() ? RuntimeOptions::Video::HiddenWindow
                                         : RuntimeOptions::Video::Null;
    ro.width = opt.width;
    ro.height = opt.height;
    ro.fullscreen = opt.fullscreen;
    // A headless run opens no sound device whether or not --mute is given.
    ro.soundDevice = !opt.headless && !opt.mute;
    ro.settingsDir = opt.configDir;
    // Set for headless runs alone, so --step has no effect on a run in the window.
    if (opt.headless) ro.fixedFrameStep = opt.frameStep;
    ro.quality = opt.quality;
    // Switched on for every run; --stats decides merely whether the figures are added to the
    // summary.
    ro.frameStats = true;
    if (!opt.inputScript.empty()) {
        try {
            ro.inputScript = std::make_shared<ScriptedInput>(ScriptedInput::fromFile(opt.inputScript));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "reefdive: %s\n", printable(e.what()).c_str());
            return 2;
        }
    }
    try {
        assembleRuntime(ro);
    } catch (const RuntimeError& e) {
        // Bad data brings its own message and status 2. Other kinds are reported as a failure to
        // get a window or context, worded after the video mode that was asked for.
        if (e.kind == RuntimeError::Kind::BadData) {
            std::fprintf(stderr, "reefdive: %s\n", printable(e.what()).c_str());
            return 2;
        }
        if (ro.video == RuntimeOptions::Video::HiddenWindow)
            std::fprintf(stderr, "reefdive: --screenshot needs an OpenGL context and none could be made\n");
        else
            std::fprintf(stderr, "reefdive: cannot open the game window (see above); try --headless\n");
        return 1;
    }
    logInfo(REEFDIVE_NAME, " ", REEFDIVE_VERSION, " (", opt.headless ? "headless" : "window", ") assets ", assetRoot(),
        ", settings ", SettingsStore::instance().filePath().string(), ", seed ", seed);
    Engine& engine = Engine::get();
    const LoopOptions lo = engine.options();

    if (opt.autopilot) {
        // In the window it is a demo: it stays a moment by each chest it opens, for the treasure.
        DiveAutopilot::Options ao;
        if (!opt.headless) ao.linger = 3.0f;
        DiveAutopilot::install(ao);
    }
    if (!engine.loadSceneNow(opt.scene)) return 2;  // the loader has said what was wrong

    // Taken after the scene has loaded, so wall_seconds leaves the loading time out.
    double wallStart = wallNow();
    long frames = 0;
    std::string exitReason = "quit";
    bool shotRequested = false;
    int extraShotFrames = 0;
    // Answering true ends the run. `frames` counts the calls that answered false: with --frames 3
    // the calls see 0, 1 and 2, and the one that sees 3 stops. The order of the tests decides the
    // reported reason when several hold at once; a quit request comes first and keeps the initial
    // "quit".
    engine.run([&] {
        if (Device::quitRequested()) return true;
        // Headless, the autopilot's dive is the run; in a window the game stays in the menu for the player.
        if (opt.autopilot && opt.headless && DiveAutopilot::finished()) {
            exitReason = "autopilot";
            return true;
        }
        // Asks one frame ahead of the limit, so that the last frame is the one saved: with
        // --frames 3 that is when `frames` is 2, with --seconds when one more fixed step would
        // reach the limit.
        if (!opt.screenshot.empty() && !shotRequested &&
            ((opt.frames && frames + 1 >= *opt.frames) ||
             (opt.seconds && time::gameSeconds() + lo.fixedFrameStep + 1e-6 >= *opt.seconds))) {
            requestScreenshot(opt.screenshot);
            shotRequested = true;
        }
        // A window's frames follow the wall clock, so the frame that asks for the picture may already be the last:
        // stay until it has been drawn and saved (a few frames at most, should nothing draw).
        if (shotRequested && screenshotPending() && extraShotFrames < 10) {
            // These frames are counted too, so the summary may show more than --frames asked for.
            ++extraShotFrames;
            ++frames;
            return false;
        }
        if (opt.frames && frames >= *opt.frames) {
            exitReason = "frames";
            return true;
        }
        // The tolerance absorbs rounding in the summed steps: sixty steps of 1/60 may come to
        // slightly less than 1, and --seconds 1 would then run a frame too many.
        if (opt.seconds && time::gameSeconds() >= *opt.seconds - 1e-6) {
            exitReason = "seconds";
            return true;
        }
        ++frames;
        return false;
    });
    double wall = wallNow() - wallStart;
    // Gathered before engine.reset(), while the world, the clock and the chest tally still hold
    // the state of the run.
    nlohmann::json summary = {{"scene", World::get().currentSceneName()},
                              {"frames", frames},
                              {"game_seconds", std::round(time::gameSeconds() * 1e4) / 1e4},
                              {"wall_seconds", wall},
                              {"objects", World::get().objectCount()},
                              {"exit", exitReason},
                              {"chests_found", ChestTally::current().found},
                              {"chests_total", ChestTally::current().total}};
    if (opt.stats) {
        const FrameFigures f = frameStats().run();
        // Two decimals are enough to read: 16.6667 becomes 1667 hundredths, then 16.67.
        auto hundredths = [](double v) { return std::round(v * 100.0) / 100.0; };
        summary["fps"] = hundredths(f.fps);
        summary["frame_ms_median"] = hundredths(f.medianMs);
        summary["frame_ms_p99"] = hundredths(f.p99Ms);
        summary["draw_calls"] = std::round(f.drawCalls * 10.0) / 10.0;
        summary["triangles"] = std::round(f.triangles);
    }
    engine.reset();
    // A plain window run prints no summary; with --headless or --stats it is a single line of JSON
    // on standard output, while the error messages above go to standard error.
    if (opt.headless || opt.stats) std::cout << summary.dump() << std::endl;
    return 0;
}
