#pragma once
// The OpenGL backend's insides, shared by its source files (which alone see GL): the programs, the GPU
// copies, the frame buffers and the passes that execute a frame plan.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/frame_plan.hpp"
#include "platform/render/gl/gl_program.hpp"
#include "platform/render/gl/gl_resources.hpp"
#include "platform/render/gl_backend.hpp"

namespace dive::gl {

struct UiVertex {
    float x, y, u, v;
    uint8_t rgba[4];
};

struct FlareInstance {
    float rect[4];
    float color[4];
    float ring;
};

uint8_t toByte(float v);
// Grows a streaming buffer and fills it; orphaning the old storage keeps the driver from waiting on the GPU.
void stream(unsigned target, unsigned buffer, size_t& capacity, const void* data, size_t bytes);

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(GlSurface s) : surface_(std::move(s)) {}
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;
    ~GlBackend() override { shutdown(); }

    bool init(std::string* error);
    const char* name() const override { return "OpenGL"; }
    std::string describe() const override { return description_; }
    TargetSize targetSize() const override { return surface_.drawableSize(); }
    void execute(const FramePlan& plan) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void present() override {
        if (surface_.swapBuffers) surface_.swapBuffers();
    }
    void waitIdle() override;
    void shutdown() override;

private:
    void ensureTargets(int w, int h, int samples, bool filter);
    void destroyTargets();
    void resetState();
    void setBlend(BlendMode b);
    void setDepthWrite(bool on);
    void setCull(bool on);
    void setFrontFace(bool mirrored);
    // Index into programs_ of a registered program; the material's shader picks one for mesh draws.
    int programIndex(std::string_view name) const;
    int programFor(const Material& m) const;
    // The variant of a plain program for a batch: LOD_DITHER for instances in a fade, NO_SUN_SHADOW (for
    // programs that read the shadow map) where no shadow can fall, NO_PROJECTED_LIGHT (for programs that can
    // take the camera's projected light) where the batch does not take it. A software rasteriser pays for
    // what a shader reads even behind a branch that skips it, so what a batch does not need is compiled out.
    // Built when first asked for; one that cannot be built falls back to the plain program with its look-ups,
    // then to the plain program.
    int variant(int plain, bool dithered, bool sunShadowed, bool projected);
    void useProgram(int index);
    void applyMaterial(int index, const Material& m);
    // Whether the batches drawn next with program `index` take the camera's projected light.
    void takeProjectedLight(int index, bool on);
    void drawMeshBatch(const MeshBatch& b);
    // A batch with its material's program (the variant the batch needs), its uniforms and its cull mode, in
    // `blend` and with or without depth writes.
    void drawMaterialBatch(const MeshBatch& b, bool projected, BlendMode blend, bool depthWrite);
    void ensureShadowMap(int size);
    void drawShadowMap(const FramePlan& plan);
    void drawCamera(const CameraPass& cam);
    void drawSky(const CameraPass& cam);
    void drawProjectors(const CameraPass& cam);
    void drawSprites(const SpriteBatch& b);
    void drawFlare(const CameraPass& cam);
    void drawEdgeFilter();
    // One triangle over the whole target with the bound program, reading `texture` on unit 0 (the full-screen
    // programs' only sampler), depth test off, in `blend`.
    void drawFullScreen(GLuint texture, BlendMode blend);
    // Storage for a colour texture that full-screen passes read between pixels: linear, clamped at the edges.
    static void allocateFilteredColor(GLuint texture, int w, int h);
    // The camera's blended batches marked for a lower resolution (large, soft, additive sheets), drawn into a
    // smaller target (a quarter along each side) against the scene's depth, to be added back over the picture
    // by addLowResolution. False when they cannot go that way (a multisampled scene, a camera on part of the
    // screen, the browser): they are then drawn with the rest.
    bool drawLowResolution(const CameraPass& cam);
    // Adds the smaller picture drawLowResolution made over the scene.
    void addLowResolution();
    void drawUi();

    GlSurface surface_;
    std::string description_;
    bool alive_ = false;
    // One per registered program in the library's order, then seven rows of variants: each mix of dithered,
    // without shadow look-ups and without the projected light.
    std::vector<Program> programs_;
    size_t plainCount_ = 0;
    // The backend's own passes.
    int litProg_ = 0, projectorProg_ = 0, spriteProg_ = 0, skyProg_ = 0, flareProg_ = 0, uiProg_ = 0,
        depthProg_ = 0, edgeProg_ = 0, lowAddProg_ = 0;
    MeshCache meshes_;
    TextureCache textures_;
    unsigned instanceVbo_ = 0, spriteVbo_ = 0, quadVbo_ = 0, spriteVao_ = 0, flareVao_ = 0, flareVbo_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, emptyVao_ = 0;
    size_t instanceCap_ = 0, spriteCap_ = 0, uiCap_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // The scene's colour is a renderbuffer, or a texture when the edge filter reads it; the resolve target takes
    // the multisampled or filtered picture (and the UI over it) when there is one.
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneColorTex_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int fbW_ = 0, fbH_ = 0, fbSamples_ = -1, maxSamples_ = 0;
    // The smaller target of drawLowResolution: a colour texture read back with linear filtering, a depth
    // buffer the scene's depth is copied into.
    unsigned lowFbo_ = 0, lowColorTex_ = 0, lowDepth_ = 0;
    int lowW_ = 0, lowH_ = 0;
    bool fbFilter_ = false;
    bool pictureInWindow_ = false;  // the last frame's filter wrote straight into the window's frame buffer
    struct FlareState {
        unsigned query = 0;
        bool pending = false;
        float visibility = 0;
    };
    std::unordered_map<uint32_t, FlareState> flares_;
    std::vector<UiVertex> uiVerts_;
    // State shadows, so repeated batches do not repeat GL calls.
    int blend_ = -1, depthWrite_ = -1, cull_ = -1, front_ = -1, program_ = -1;
    unsigned vao_ = 0;
    const Material* material_ = nullptr;
    uint64_t materialVersion_ = 0;
    int materialProgram_ = -1;
    uint64_t cameraStamp_ = 0;
    const FramePlan* plan_ = nullptr;
    const CameraPass* cam_ = nullptr;
};

}  // namespace dive::gl
