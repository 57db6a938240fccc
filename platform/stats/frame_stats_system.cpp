/*
 * Records one presented frame in the process-wide statistics per render call, using the renderer's
 * last draw counts. F3 toggles the readout, which is filled at once and then refreshed from the
 * recent window at half-second steps.
 */
#include "platform/stats/frame_stats_system.hpp"

#include <chrono>
#include <memory>

#include "platform/input/input.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/stats/frame_stats.hpp"

namespace dive {

void FrameStatsSystem::beginFrame() {
    if (input::keyPressed(Key::F3)) {
        showFrameStatsOverlay(!frameStatsOverlayShown());
        setFrameStatsReadout(frameStats().recent());  // fresh figures the moment it opens
        // Zero makes the next render refresh again, so the readout also includes the frame now
        // starting.
        nextReadout_ = 0;
    }
}

void FrameStatsSystem::render() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    double presented = 0;
    // Taking the moment clears it, so a frame without a noted swap keeps the current time instead
    // of reusing an old one.
    if (takePresentTime(presented)) now = presented;
    const RenderStats& r = lastRenderStats();
    frameStats().framePresented(now, r.drawCalls, r.triangles);
    if (frameStatsOverlayShown() && now >= nextReadout_) {
        setFrameStatsReadout(frameStats().recent());
        nextReadout_ = now + 0.5;
    }
}

void installFrameStats() {
    if (Engine::get().system<FrameStatsSystem>()) return;
    frameStats().reset();
    Engine::get().addSystem(std::make_shared<FrameStatsSystem>());
}

}  // namespace dive
