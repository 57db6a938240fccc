#pragma once
// The engine system that draws each frame: plans it, hands the plan to its backend, draws the UI on top,
// serves screenshot requests and presents. It runs late in the render moment, after the UI system filled its
// draw list.
#include <memory>

#include "platform/render/frame_planner.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/time/loop.hpp"

namespace dive {

class RenderSystem final : public EngineSystem {
public:
    static constexpr int kOrder = 1000;
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;
    int order() const override { return kOrder; }
    const char* name() const override { return "render"; }
    void render() override;
    void sceneUnloaded() override;
    void shutdown() override;

    RenderBackend& backend() { return *backend_; }
    const FramePlan& lastPlan() const { return plan_; }

private:
    std::unique_ptr<RenderBackend> backend_;
    FramePlanner planner_;
    FramePlan plan_;
    bool shutDown_ = false;
};

}  // namespace dive
