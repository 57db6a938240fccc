#pragma once
// The frame planner turns the scene's cameras, lights and renderers into a FramePlan.
//
// For each camera, collectors (one per kind of thing drawn: meshes, sprites) look at the scene and add draw
// items to the camera's opaque or blended list: a SortKey (sort_key.hpp) and the draw's own data. One
// sort-and-batch step orders each list and merges neighbours with equal keys into instanced batches. The
// projectors' collector runs last of them: it marks the draws the camera's projected light reaches (which
// keeps them out of batches with draws it does not reach). Pass collectors then add what belongs to a camera
// beyond its lists (the sun glare), and frame collectors what belongs to the frame (the sun's shadow casters,
// the UI).
//
// The mesh collector culls render groups (render_group.hpp) as a whole before it looks at their members, drops
// what lies beyond the fog's reach under water, and picks each renderer's level of detail (MeshRenderer::lods),
// drawing both levels dithered across a switch.
//
// Adding a kind of draw:
//   - something drawn like a mesh, with its own shader: nothing here; register the shader (shader_library.hpp)
//     and give the renderers a material of it;
//   - a new kind of item (say, particles with their own instance data): a DrawKind value, its data in
//     DrawLists with the batch it makes in FramePlan (frame_plan.hpp), a collector in collectors/ added to
//     kCameraCollectors in frame_planner.cpp, its run in sortAndBatch, and its pass in the GL backend
//     (gl_scene_passes.cpp); count it in the plan's statistics.
#include <cstdint>
#include <vector>

#include "platform/render/frame_plan.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/sort_key.hpp"

namespace dive {

class Camera;
class MeshRenderer;
class SpriteRenderer;

// What a collector sees of the camera it collects for.
struct CameraView {
    const Camera* camera = nullptr;
    CameraPass* pass = nullptr;
    FramePlan* plan = nullptr;
    Frustum frustum;
    Vec3 position, forward, right, up;  // the camera's, in world space
    // Beyond this distance the camera sees nothing but fog: it is fogged and clears to the fog colour (under
    // water). Infinite otherwise.
    float fogReach = 0;
    float lodScale = 1;  // distances to the camera count this much more when levels of detail are picked
};

struct MeshDraw {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    bool mirrored = false;
    bool dithered = false;
    bool projected = false;  // takes the camera's projected light
    InstanceData instance;
};

struct SpriteDraw {
    const Texture* texture = nullptr;
    bool additive = false;
    SpriteInstance instance;
};

struct DrawItem {
    SortKey key;
    DrawKind kind = DrawKind::Mesh;
    uint32_t index = 0;  // into DrawLists::meshes or ::sprites, by kind
};

// One camera's collected draws, before sorting.
struct DrawLists {
    std::vector<DrawItem> opaque, blended;
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    void clear();
    void addMesh(const MeshDraw& d, SortKey key, bool blendedList);
    void addSprite(const SpriteDraw& d, SortKey key);
};

// Collectors. Camera collectors add items for one camera; pass collectors run after its lists are batched.
using CameraCollector = void (*)(const CameraView& view, DrawLists& lists);
using PassCollector = void (*)(const CameraView& view, const DrawLists& lists);

// Where the runs of a sorted list go. A null target means the list holds no items of that kind.
struct BatchTargets {
    std::vector<MeshBatch>* meshes = nullptr;
    std::vector<SpriteBatch>* sprites = nullptr;
    std::vector<BlendedDraw>* sequence = nullptr;  // blended lists: the drawing order over all kinds
    const Material* materialOverride = nullptr;    // projector receivers draw with the projector's
};
// Sorts `items` and appends their batches to `out`, the instances to the plan.
void sortAndBatch(std::vector<DrawItem>& items, const DrawLists& lists, FramePlan& plan, const BatchTargets& out);

// Whether the renderer's mesh can be drawn; a broken mesh is reported once per change of the mesh.
bool meshDrawable(const Mesh& mesh);
// A negative determinant turns the triangles round.
bool isMirrored(const Mat4& m);

// The planner's access to the renderers' "seen this frame" marks.
struct PlannerAccess {
    static void markSeen(const MeshRenderer& r, uint64_t frame);
    static void markSeen(const SpriteRenderer& r, uint64_t frame);
};

namespace collectors {
void meshes(const CameraView& view, DrawLists& lists);
void sprites(const CameraView& view, DrawLists& lists);
void projectors(const CameraView& view, DrawLists& lists);
void flare(const CameraView& view, const DrawLists& lists);
void shadowCasters(FramePlan& plan, DrawLists& scratch);
// Marks the cameras' batches that can fall in a caster's shadow (MeshBatch::sunShadowed); with no shadow map,
// none can.
void shadowReceivers(FramePlan& plan);
void ui(FramePlan& plan);
}  // namespace collectors

class FramePlanner {
public:
    void build(FramePlan& plan, uint64_t frame, int width, int height, const UiDrawList* ui);

private:
    void planCamera(FramePlan& plan, Camera& cam, uint32_t index);
    DrawLists lists_;
};

}  // namespace dive
