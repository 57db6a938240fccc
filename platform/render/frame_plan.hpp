#pragma once
// One frame's drawing, decided on the CPU (by the frame planner, frame_planner.hpp): which renderers each
// camera sees, grouped into batches, in drawing order. The backends only execute it, so the null backend and
// the GL backend agree on every figure.
#include <cstdint>
#include <vector>

#include "platform/math/mat4.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/ui/draw_list.hpp"

namespace dive {

class Projector;

struct InstanceData {
    Mat4 model;
    Color color;
    // x: the level-of-detail fade: 1 whole; in (0, 1) fading in, drawn where the screen's dither threshold is
    // below it; in (1, 2) fading out, drawn where the threshold is at least x - 1, so the two levels of a switch
    // cover each pixel once between them. y, z, w: free for shaders.
    Vec4 params{1, 0, 0, 0};
};

struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t firstInstance = 0, instanceCount = 0;
    bool mirrored = false;  // negative scale: the winding flips
    bool dithered = false;  // instances in a level-of-detail fade: drawn with the dithering variant
    bool projected = false;  // its surfaces take the camera's projected light (ProjectedLight)
    // Some instance may lie in a shadow caster's shadow: drawn with the shadow look-ups. The others find the
    // shadow map clear wherever they look and are drawn with the variant that leaves the look-ups out.
    bool sunShadowed = true;
    // Blended: may be drawn at a lower resolution and added back (its material's "_LowResolution" is 1): large,
    // soft, additive sheets whose fill costs more than their detail gives.
    bool lowResolution = false;
};

struct SpriteInstance {
    Vec3 center;
    Vec3 right, up;  // half extents along the quad's axes
    Color color;
    Vec2 uvMin, uvMax;
};

struct SpriteBatch {
    const Texture* texture = nullptr;
    bool additive = false;
    uint32_t first = 0, count = 0;
};

// The kinds of item a camera's lists hold; each kind makes its own batches.
enum class DrawKind : uint8_t { Mesh, Sprite };

// Blended things in back-to-front order, over all kinds.
struct BlendedDraw {
    DrawKind kind = DrawKind::Mesh;
    uint32_t index = 0;  // into CameraPass::blendedMeshes (Mesh) or ::spriteBatches (Sprite)
};

// A projector's texture laid over the lit surfaces in its volume by the lit shader itself, as a light of its
// own: no second draw of those surfaces. The first projector of a camera goes this way; batches marked
// `projected` take it.
struct ProjectedLight {
    bool active = false;
    const Texture* texture = nullptr;  // the projector material's _ShadowTex
    Mat4 viewProj;
    Vec3 direction;  // the way the projection travels
    float tiling = 1;
    Color color;  // _Color x its alpha x _Intensity
};

// Further projectors: their texture drawn again over each receiver, added on top.
struct ProjectorPass {
    const Material* material = nullptr;
    Mat4 viewProj;
    Vec3 direction;  // the way the projection travels
    float tiling = 1;
    std::vector<MeshBatch> receivers;  // material unused: drawn with the projector's
};

struct FlarePass {
    bool active = false;
    Vec2 sunNdc;
    float strength = 0;  // fades as the sun leaves the screen
    bool ghosts = false;
    Color color;
};

// The sun's shadow map: an orthographic view along the sun over the region round the main camera.
struct ShadowPass {
    bool active = false;
    int size = 0;
    Mat4 viewProj;
    Vec3 center;  // of the shadowed region; shadows fade out towards its edge
    float radius = 0;
    std::vector<MeshBatch> casters;
};

struct CameraPass {
    uint32_t cameraSlot = 0;  // stable per camera for the backend's per-camera state
    PixelRect rect;
    ClearMode clear = ClearMode::Skybox;
    Color background;
    Mat4 view, proj, viewProj;
    Vec3 position, forward;
    float nearClip = 0.3f, farClip = 1000;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> blendedMeshes;
    std::vector<SpriteBatch> spriteBatches;
    std::vector<BlendedDraw> blended;
    ProjectedLight light;
    std::vector<ProjectorPass> projectors;
    FlarePass flare;
};

struct UiBatch {
    const Texture* texture = nullptr;
    bool alphaTexture = false;
    uint32_t first = 0, count = 0;  // quads
};

struct FramePlan {
    uint64_t frame = 0;
    int width = 1, height = 1;
    float time = 0;
    bool instancing = true;
    int msaaSamples = 0;
    bool edgeFilter = false;  // the picture's edges smoothed after drawing, before the UI
    bool keepPicture = false;  // the picture will be read back (a screenshot): keep it in the renderer's own target
    RenderSettings settings;
    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0};
    Color sunColor = Color::black();
    std::vector<InstanceData> instances;
    std::vector<SpriteInstance> sprites;
    ShadowPass shadow;
    std::vector<CameraPass> cameras;
    const UiDrawList* ui = nullptr;
    std::vector<UiBatch> uiBatches;
    RenderStats stats;
    void clear();
};

}  // namespace dive
