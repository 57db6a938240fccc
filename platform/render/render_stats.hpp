#pragma once
// What the last rendered frame cost. Both backends report the same figures for the same scene: they are
// counted from the frame's draw plan, which the GL backend executes command for command.
#include <cstdint>

namespace dive {

struct RenderStats {
    uint64_t frame = 0;
    int cameras = 0;
    int drawCalls = 0;
    int instancedDraws = 0;  // draws of more than one instance
    int triangles = 0;
    int instances = 0;         // mesh renderers drawn, over all cameras
    int visibleRenderers = 0;  // mesh renderers that passed culling, over all cameras
    int culledRenderers = 0;   // mesh renderers outside a camera's view or beyond its fog, over all cameras
    int culledGroups = 0;      // render groups culled as a whole, over all cameras
    int fadingInstances = 0;   // instances drawn dithered across a level-of-detail switch
    int sprites = 0;
    int projectorReceivers = 0;
    int shadowCasters = 0;
    int shadowReceivers = 0;  // instances drawn with the shadow look-ups (the others cannot be in a shadow)
    int uiQuads = 0;
    // What the frame fills, whatever is drawn into it: the colour buffer's samples (pixels times
    // multisampling), the edge filter's pass over the screen and the shadow map's texels.
    int64_t pixels = 0;
};

// The figures of the last frame that was rendered.
const RenderStats& lastRenderStats();
void setLastRenderStats(const RenderStats& s);

}  // namespace dive
