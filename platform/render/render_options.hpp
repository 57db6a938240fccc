#pragma once
// Renderer switches that are not part of the game's look (benchmarks and diagnostics turn them).
namespace dive {

struct RenderOptions {
    // Renderers sharing mesh and material go out as one instanced draw; off = one draw per renderer.
    bool instancing = true;
    // The first projector of a camera (the caustics) is a light of the lit shader; off = every projector draws
    // its receivers again, added on top (the same picture, a second pass over them).
    bool projectedLight = true;
    // Batches no shadow can fall on skip the shadow look-ups; off = every batch looks them up (the same
    // picture at a higher cost, for comparisons).
    bool shadowReceiverTest = true;
    // Blended sheets marked for it (the light curtains) are drawn at a quarter of the size along each side and
    // added back; off = at full size with the rest.
    bool lowResolution = true;
    // Renderers crossing a level-of-detail switch or their draw distance fade, dithered; off = they switch at
    // once (what the fading costs, for benchmarks).
    bool lodFades = true;
    static RenderOptions& get();
};

}  // namespace dive
