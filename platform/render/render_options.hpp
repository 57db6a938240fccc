#pragma once
// Renderer switches that are not part of the game's look (benchmarks and diagnostics turn them).
namespace dive {

struct RenderOptions {
    // Renderers sharing mesh and material go out as one instanced draw; off = one draw per renderer.
    bool instancing = true;
    static RenderOptions& get();
};

}  // namespace dive
