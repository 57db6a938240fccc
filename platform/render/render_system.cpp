/*
 * Runs a frame from start to finish: the planner fills plan_ from the current target size and the
 * UI list, the backend executes it, and its figures are published before screenshots are served
 * and the frame is presented. The plan stays in a member, so it can still be read through
 * lastPlan() afterwards.
 */
#include "platform/render/render_system.hpp"

#include "platform/log/log.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/render_target.hpp"
#include "platform/render/screenshot.hpp"

namespace dive {

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    TargetSize s = backend_->targetSize();
    RenderTarget::setSize(s.width, s.height);
}

RenderSystem::~RenderSystem() {
    shutdown();
}

void RenderSystem::render() {
    // Asked anew each frame, so a resize reaches the planner in the same frame.
    TargetSize s = backend_->targetSize();
    RenderTarget::setSize(s.width, s.height);
    uint64_t frame = RenderTarget::beginFrame();
    UiDrawList& ui = frameUiDrawList();
    planner_.build(plan_, frame, RenderTarget::width(), RenderTarget::height(), &ui);
    backend_->execute(plan_);
    setLastRenderStats(plan_.stats);

    // Pixels are read before present(), because a GL back buffer has undefined contents after a
    // swap.
    if (screenshotPending()) {
        // Taking the requests empties the queue, so one that fails is logged and not tried again.
        std::vector<std::string> paths = takeScreenshotRequests();
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        if (!backend_->readPixels(pixels, w, h)) {
            for (const auto& p : paths)
                logWarning("screenshot ", p, " not saved: the ", backend_->name(),
                           " renderer draws no pixels");
        } else {
            for (const auto& p : paths) {
                std::string error;
                if (writePng(p, w, h, pixels, &error))
                    logInfo("Screenshot saved: ", p, " (", w, "x", h, ")");
                else
                    logWarning("screenshot not saved: ", error);
            }
        }
    }
    backend_->present();
    // The list belongs to this frame; the UI system fills it anew each frame.
    ui.clear();
}

void RenderSystem::sceneUnloaded() {
    RenderSettings::resetToDefaults();
}

void RenderSystem::shutdown() {
    // The destructor calls this too; the flag lets the backend shut down only once.
    if (shutDown_) return;
    shutDown_ = true;
    backend_->shutdown();
}

}  // namespace dive
