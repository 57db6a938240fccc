#include "platform/render/render_stats.hpp"
#include "platform/render/render_options.hpp"

namespace dive {

static RenderStats& Stats() {
    static RenderStats s;
    return s;
}
const RenderStats& LastRenderStats() {
    return Stats();
}
void SetLastRenderStats(const RenderStats& s) {
    Stats() = s;
}

RenderOptions& RenderOptions::get() {
    static RenderOptions o;
    return o;
}

}  // namespace dive
