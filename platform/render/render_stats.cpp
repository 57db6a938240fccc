/*
 * Keeps the last frame's figures and the renderer switches in function-local statics, each built
 * on first use and shared process-wide.
 */
#include "platform/render/render_stats.hpp"
#include "platform/render/render_options.hpp"

namespace dive {

static RenderStats& stats() {
    static RenderStats s;
    return s;
}
const RenderStats& lastRenderStats() {
    return stats();
}
void setLastRenderStats(const RenderStats& s) {
    stats() = s;
}

RenderOptions& RenderOptions::get() {
    static RenderOptions o;
    return o;
}

}  // namespace dive
