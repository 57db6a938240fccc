// The UI's quads, in the order the UI drew them, batched where neighbours share a texture.
#include "platform/render/frame_planner.hpp"

namespace dive::collectors {

void ui(FramePlan& plan) {
    if (!plan.ui) return;
    const auto& quads = plan.ui->quads;
    for (size_t i = 0; i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        const bool merge = i > 0 && quads[i - 1].texture == q.texture && quads[i - 1].alphaTexture == q.alphaTexture;
        if (!merge) plan.uiBatches.push_back({q.texture, q.alphaTexture, static_cast<uint32_t>(i), 0});
        ++plan.uiBatches.back().count;
    }
}

}  // namespace dive::collectors
