// The sun glare: where the sun sits on screen, fading out as it leaves the view.
#include <algorithm>
#include <cmath>

#include "platform/render/frame_planner.hpp"
#include "platform/render/quality_settings.hpp"

namespace dive::collectors {

void flare(const CameraView& view, const DrawLists&) {
    const FramePlan& plan = *view.plan;
    if (!view.camera->lensFlare || !plan.hasSun) return;
    CameraPass& pass = *view.pass;
    const Vec4 clip = pass.viewProj * Vec4(-plan.sunDirection, 0.0f);
    if (clip.w <= 1e-4f) return;
    const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    const float edge = std::max(std::fabs(ndc.x), std::fabs(ndc.y));
    if (edge >= 1.4f) return;
    pass.flare.active = true;
    pass.flare.sunNdc = ndc;
    pass.flare.strength = std::clamp((1.4f - edge) / 0.4f, 0.0f, 1.0f);
    pass.flare.ghosts = QualitySettings::currentParams().flareGhosts;
    pass.flare.color = plan.sunColor;
}

}  // namespace dive::collectors
