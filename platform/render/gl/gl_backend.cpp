#include "platform/render/gl_backend.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/render/frame_plan.hpp"
#include "platform/render/gl/gl_program.hpp"
#include "platform/render/gl/gl_resources.hpp"
#include "platform/render/gl/shader_sources.hpp"
#include "platform/render/gpu_release.hpp"

namespace dive {

namespace {

using namespace gl;

enum ProgramId { kLitProg, kAdditiveProg, kUnlitAlphaProg, kProjectorProg, kWaterProg, kSpriteProg, kSkyProg,
                 kFlareProg, kUiProg, kDepthProg, kProgramCount };

static_assert(sizeof(InstanceData) == 80, "instance layout is read by the vertex shader");
static_assert(sizeof(SpriteInstance) == 68, "sprite layout is read by the vertex shader");

struct UiVertex {
    float x, y, u, v;
    uint8_t rgba[4];
};

struct FlareInstance {
    float rect[4];
    float color[4];
    float ring;
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

ProgramId ProgramFor(const Material& m) {
    const std::string& s = m.shader();
    if (s == "Lit") return kLitProg;
    if (s == "UnlitAdditive" || s == "Projector") return kAdditiveProg;
    if (s == "Water") return kWaterProg;
    return kUnlitAlphaProg;
}

// Grows a streaming buffer and fills it; orphaning the old storage keeps the driver from waiting on the GPU.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(GlSurface s) : surface_(std::move(s)) {}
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
    void waitIdle() override { glFinish(); }
    void shutdown() override;

private:
    void ensureTargets(int w, int h, int samples);
    void destroyTargets();
    void resetState();
    void setBlend(BlendMode b);
    void setDepthWrite(bool on);
    void setCull(bool on);
    void setFrontFace(bool mirrored);
    void useProgram(ProgramId id);
    void applyMaterial(ProgramId id, const Material& m);
    void drawMeshBatch(const MeshBatch& b);
    void ensureShadowMap(int size);
    void drawShadowMap(const FramePlan& plan);
    void drawCamera(const CameraPass& cam);
    void drawSky(const CameraPass& cam);
    void drawProjectors(const CameraPass& cam);
    void drawSprites(const SpriteBatch& b);
    void drawFlare(const CameraPass& cam);
    void drawUi();

    GlSurface surface_;
    std::string description_;
    bool alive_ = false;
    Program programs_[kProgramCount];
    MeshCache meshes_;
    TextureCache textures_;
    GLuint instanceVbo_ = 0, spriteVbo_ = 0, quadVbo_ = 0, spriteVao_ = 0, flareVao_ = 0, flareVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, emptyVao_ = 0;
    size_t instanceCap_ = 0, spriteCap_ = 0, uiCap_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int fbW_ = 0, fbH_ = 0, fbSamples_ = -1, maxSamples_ = 0;
    struct FlareState {
        GLuint query = 0;
        bool pending = false;
        float visibility = 0;
    };
    std::unordered_map<uint32_t, FlareState> flares_;
    std::vector<UiVertex> uiVerts_;
    // State shadows, so repeated batches do not repeat GL calls.
    int blend_ = -1, depthWrite_ = -1, cull_ = -1, front_ = -1, program_ = -1;
    GLuint vao_ = 0;
    const Material* material_ = nullptr;
    uint64_t materialVersion_ = 0;
    int materialProgram_ = -1;
    uint64_t cameraStamp_ = 0;
    const FramePlan* plan_ = nullptr;
    const CameraPass* cam_ = nullptr;
};

bool GlBackend::init(std::string* error) {
    alive_ = true;  // from here on shutdown() has GL objects to free, even if setting up fails half way
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 core is needed; the context offers " + std::to_string(epoxy_gl_version());
        return false;
    }
    struct Src {
        ProgramId id;
        const char* name;
        const char* vs;
        const char* fs;
    };
    const Src srcs[] = {
        {kLitProg, "Lit", glsl::kMeshVertex, glsl::kLitFragment},
        {kAdditiveProg, "UnlitAdditive", glsl::kMeshVertex, glsl::kUnlitAdditiveFragment},
        {kUnlitAlphaProg, "Sprite (mesh)", glsl::kMeshVertex, glsl::kUnlitAlphaFragment},
        {kProjectorProg, "Projector", glsl::kMeshVertex, glsl::kProjectorFragment},
        {kWaterProg, "Water", glsl::kMeshVertex, glsl::kWaterFragment},
        {kSpriteProg, "Sprite", glsl::kSpriteVertex, glsl::kSpriteFragment},
        {kSkyProg, "Sky", glsl::kSkyVertex, glsl::kSkyFragment},
        {kFlareProg, "Flare", glsl::kFlareVertex, glsl::kFlareFragment},
        {kUiProg, "UI", glsl::kUiVertex, glsl::kUiFragment},
        {kDepthProg, "Shadow caster", glsl::kMeshVertex, glsl::kDepthFragment},
    };
    for (const Src& s : srcs)
        if (!BuildProgram(programs_[s.id], s.name, s.vs, s.fs, error)) return false;

    textures_.init();
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &flareVbo_);
    glGenBuffers(1, &uiVbo_);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    for (int i = 1; i <= 5; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribDivisor(static_cast<GLuint>(i), 1);
    }

    glGenVertexArrays(1, &flareVao_);
    glBindVertexArray(flareVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
    const GLsizei fs = sizeof(FlareInstance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs, reinterpret_cast<void*>(offsetof(FlareInstance, rect)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs, reinterpret_cast<void*>(offsetof(FlareInstance, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs, reinterpret_cast<void*>(offsetof(FlareInstance, ring)));
    for (GLuint i = 1; i <= 3; ++i) glVertexAttribDivisor(i, 1);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, reinterpret_cast<void*>(offsetof(UiVertex, rgba)));

    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    ensureShadowMap(1);  // something of the right kind is always bound to the shadow unit
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    TargetSize t = surface_.drawableSize();
    description_ = "OpenGL, renderer " + str(GL_RENDERER) + ", version " + str(GL_VERSION) + ", GLSL " +
                   str(GL_SHADING_LANGUAGE_VERSION) + ", drawable " + std::to_string(t.width) + "x" +
                   std::to_string(t.height);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) LogWarning("render: GL error ", err, " while setting up");
    return true;
}

void GlBackend::shutdown() {
    if (!alive_) return;
    alive_ = false;
    if (surface_.contextAlive && !surface_.contextAlive()) return;  // the driver already took everything
    meshes_.clear();
    textures_.clear();
    for (auto& p : programs_) DestroyProgram(p);
    GLuint buffers[] = {instanceVbo_, spriteVbo_, quadVbo_, flareVbo_, uiVbo_};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {spriteVao_, flareVao_, uiVao_, emptyVao_};
    glDeleteVertexArrays(4, vaos);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    for (auto& [slot, f] : flares_)
        if (f.query) glDeleteQueries(1, &f.query);
    flares_.clear();
    destroyTargets();
}

void GlBackend::destroyTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = 0;
    fbW_ = fbH_ = 0;
    fbSamples_ = -1;
}

// The scene draws into our own frame buffer: multisampling can change with the quality level without a new window,
// and screenshots read pixels we own even from a hidden window.
void GlBackend::ensureTargets(int w, int h, int samples) {
    samples = std::clamp(samples, 0, maxSamples_);
    if (w == fbW_ && h == fbH_ && samples == fbSamples_) return;
    destroyTargets();
    auto makeColor = [&](GLuint& rb, int s) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    };
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    makeColor(sceneColor_, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok && samples > 0) {
        LogWarning("render: a ", samples, "x multisampled frame buffer is not available; drawing without");
        destroyTargets();
        ensureTargets(w, h, 0);
        maxSamples_ = 0;
        return;
    }
    if (samples > 0) {
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        makeColor(resolveColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    fbW_ = w;
    fbH_ = h;
    fbSamples_ = samples;
}

void GlBackend::resetState() {
    blend_ = depthWrite_ = cull_ = front_ = program_ = -1;
    vao_ = 0;
    material_ = nullptr;
    materialProgram_ = -1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlBackend::setBlend(BlendMode b) {
    int v = static_cast<int>(b);
    if (v == blend_) return;
    blend_ = v;
    switch (b) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void GlBackend::setDepthWrite(bool on) {
    if (depthWrite_ == static_cast<int>(on)) return;
    depthWrite_ = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlBackend::setCull(bool on) {
    if (cull_ == static_cast<int>(on)) return;
    cull_ = on;
    if (on) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Our triangles are clockwise from the front; a mirrored object turns them round.
void GlBackend::setFrontFace(bool mirrored) {
    if (front_ == static_cast<int>(mirrored)) return;
    front_ = mirrored;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

void GlBackend::useProgram(ProgramId id) {
    Program& p = programs_[id];
    if (program_ != id) {
        glUseProgram(p.id);
        program_ = id;
    }
    if (p.cameraStamp == cameraStamp_ || !cam_) return;
    p.cameraStamp = cameraStamp_;
    const FramePlan& plan = *plan_;
    const RenderSettings& rs = plan.settings;
    glUniformMatrix4fv(p.loc[kViewProj], 1, GL_FALSE, cam_->viewProj.data());
    glUniformMatrix4fv(p.loc[kInvViewProj], 1, GL_FALSE, cam_->viewProj.inverse().data());
    glUniform3f(p.loc[kCameraPos], cam_->position.x, cam_->position.y, cam_->position.z);
    glUniform4f(p.loc[kFogColor], rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, rs.fogColor.a);
    float mode = !rs.fog ? 0.0f : rs.fogMode == FogMode::Linear ? 1.0f : rs.fogMode == FogMode::Exponential ? 2.0f : 3.0f;
    glUniform4f(p.loc[kFogParams], mode, rs.fogDensity, rs.fogStart, rs.fogEnd);
    glUniform3f(p.loc[kSunDir], plan.sunDirection.x, plan.sunDirection.y, plan.sunDirection.z);
    glUniform3f(p.loc[kSunColor], plan.sunColor.r, plan.sunColor.g, plan.sunColor.b);
    glUniform3f(p.loc[kAmbient], rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform4f(p.loc[kSkyColor], rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1);
    glUniform4f(p.loc[kHorizonColor], rs.horizonColor.r, rs.horizonColor.g, rs.horizonColor.b, 1);
    glUniform4f(p.loc[kGroundColor], rs.groundColor.r, rs.groundColor.g, rs.groundColor.b, 1);
    glUniform1f(p.loc[kTime], plan.time);
    const ShadowPass& sh = plan.shadow;
    glUniformMatrix4fv(p.loc[kShadowViewProj], 1, GL_FALSE, sh.viewProj.data());
    glUniform4f(p.loc[kShadowInfo], sh.center.x, sh.center.y, sh.center.z, sh.active ? sh.radius : 0.0f);
}

void GlBackend::applyMaterial(ProgramId id, const Material& m) {
    if (material_ == &m && materialVersion_ == m.version() && materialProgram_ == id) return;
    material_ = &m;
    materialVersion_ = m.version();
    materialProgram_ = id;
    const Program& p = programs_[id];
    Color c = m.GetColor("_Color", id == kWaterProg ? Color(0.05f, 0.30f, 0.42f, 0.72f) : Color::white());
    glUniform4f(p.loc[kColor], c.r, c.g, c.b, c.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.GetTexture("_MainTex").get()));
    bool matFog = m.HasFloat("_FogStart") && m.HasFloat("_FogEnd");
    glUniform3f(p.loc[kMatFog], m.GetFloat("_FogStart"), m.GetFloat("_FogEnd"), matFog ? 1.0f : 0.0f);
    glUniform1f(p.loc[kUseFog], m.GetFloat("_Fog", 0.0f));
    glUniform1f(p.loc[kWaveScale], m.GetFloat("_WaveScale", 1.0f));
}

void GlBackend::drawMeshBatch(const MeshBatch& b) {
    const GpuMesh& g = meshes_.get(*b.mesh);
    if (g.indexCount == 0 || b.instanceCount == 0) return;
    setFrontFace(b.mirrored);
    const bool instanced = plan_->instancing;
    if (vao_ != g.vao) {
        glBindVertexArray(g.vao);
        vao_ = g.vao;
        for (int i = 0; i < kInstanceAttribCount; ++i) {
            if (instanced)
                glEnableVertexAttribArray(static_cast<GLuint>(kInstanceAttrib + i));
            else
                glDisableVertexAttribArray(static_cast<GLuint>(kInstanceAttrib + i));
        }
    }
    if (instanced) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        for (int i = 0; i < kInstanceAttribCount; ++i)
            glVertexAttribPointer(static_cast<GLuint>(kInstanceAttrib + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + static_cast<size_t>(i) * 16));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
    } else {
        // One draw per renderer: the matrix and tint go in as constant attributes, as uniforms would.
        for (uint32_t k = 0; k < b.instanceCount; ++k) {
            const InstanceData& d = plan_->instances[b.firstInstance + k];
            for (int i = 0; i < 4; ++i) glVertexAttrib4fv(static_cast<GLuint>(kInstanceAttrib + i), d.model.m[i]);
            glVertexAttrib4f(kInstanceAttrib + 4, d.color.r, d.color.g, d.color.b, d.color.a);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
}

void GlBackend::ensureShadowMap(int size) {
    if (size == shadowSize_ && shadowTex_) return;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler with linear filtering: four taps give a soft 4x4 edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogWarning("render: the shadow map frame buffer is incomplete; shadows will be missing");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

void GlBackend::drawShadowMap(const FramePlan& plan) {
    ensureShadowMap(plan.shadow.size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    setDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    useProgram(kDepthProg);
    glUniformMatrix4fv(programs_[kDepthProg].loc[kViewProj], 1, GL_FALSE, plan.shadow.viewProj.data());
    setBlend(BlendMode::Opaque);
    setCull(false);  // seabed tiles are one-sided; both sides must cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    for (const MeshBatch& b : plan.shadow.casters) drawMeshBatch(b);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::execute(const FramePlan& plan) {
    for (uint32_t id : TakeGpuReleases(GpuResourceKind::Mesh)) meshes_.release(id);
    for (uint32_t id : TakeGpuReleases(GpuResourceKind::Texture)) textures_.release(id);
    plan_ = &plan;
    cam_ = nullptr;
    glDisable(GL_SCISSOR_TEST);
    resetState();
    Stream(GL_ARRAY_BUFFER, instanceVbo_, instanceCap_, plan.instances.data(),
           plan.instances.size() * sizeof(InstanceData));
    Stream(GL_ARRAY_BUFFER, spriteVbo_, spriteCap_, plan.sprites.data(), plan.sprites.size() * sizeof(SpriteInstance));
    if (plan.shadow.active) drawShadowMap(plan);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    ensureTargets(plan.width, plan.height, plan.msaaSamples);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, plan.width, plan.height);
    setDepthWrite(true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraPass& cam : plan.cameras) drawCamera(cam);
    cam_ = nullptr;

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, plan.width, plan.height);
    drawUi();

    glBindVertexArray(0);
    vao_ = 0;
    if (resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    plan_ = nullptr;
}

void GlBackend::drawCamera(const CameraPass& cam) {
    cam_ = &cam;
    ++cameraStamp_;
    glEnable(GL_SCISSOR_TEST);
    glViewport(cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height);
    glScissor(cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height);
    setDepthWrite(true);
    switch (cam.clear) {
        case ClearMode::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::SolidColor:
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Nothing:
            break;
    }

    for (const MeshBatch& b : cam.opaque) {
        ProgramId id = ProgramFor(*b.material);
        useProgram(id);
        applyMaterial(id, *b.material);
        setBlend(BlendMode::Opaque);
        setDepthWrite(b.material->depthWrite);
        setCull(b.material->cull == CullMode::Back);
        drawMeshBatch(b);
    }
    // The sky after the opaque scene: it only fills what they left at the far plane.
    if (cam.clear == ClearMode::Skybox) drawSky(cam);
    drawProjectors(cam);
    for (const BlendedDraw& d : cam.blended) {
        if (d.isSprite) {
            drawSprites(cam.spriteBatches[d.index]);
            continue;
        }
        const MeshBatch& b = cam.blendedMeshes[d.index];
        ProgramId id = ProgramFor(*b.material);
        useProgram(id);
        applyMaterial(id, *b.material);
        setBlend(b.material->blend == BlendMode::Opaque ? BlendMode::Alpha : b.material->blend);
        setDepthWrite(b.material->depthWrite);
        setCull(b.material->cull == CullMode::Back);
        drawMeshBatch(b);
    }
    drawFlare(cam);
}

void GlBackend::drawSky(const CameraPass&) {
    useProgram(kSkyProg);
    setBlend(BlendMode::Opaque);
    setDepthWrite(false);
    setCull(false);
    glBindVertexArray(emptyVao_);
    vao_ = emptyVao_;
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::drawProjectors(const CameraPass& cam) {
    if (cam.projectors.empty()) return;
    setBlend(BlendMode::Additive);
    setDepthWrite(false);
    setCull(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    for (const ProjectorPass& pp : cam.projectors) {
        useProgram(kProjectorProg);
        const Program& p = programs_[kProjectorProg];
        glUniformMatrix4fv(p.loc[kProjViewProj], 1, GL_FALSE, pp.viewProj.data());
        glUniform3f(p.loc[kProjDir], pp.direction.x, pp.direction.y, pp.direction.z);
        glUniform1f(p.loc[kTiling], pp.tiling);
        Color c = pp.material->GetColor("_Color", Color::white());
        glUniform4f(p.loc[kColor], c.r, c.g, c.b, c.a);
        glUniform1f(p.loc[kIntensity], pp.material->GetFloat("_Intensity", 1.0f));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures_.get(pp.material->GetTexture("_ShadowTex").get()));
        glActiveTexture(GL_TEXTURE0);
        material_ = nullptr;  // the colour uniform now holds the projector's
        for (const MeshBatch& b : pp.receivers) drawMeshBatch(b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::drawSprites(const SpriteBatch& b) {
    useProgram(kSpriteProg);
    const Program& p = programs_[kSpriteProg];
    setBlend(b.additive ? BlendMode::Additive : BlendMode::Alpha);
    setDepthWrite(false);
    setCull(false);
    glUniform1f(p.loc[kAdditive], b.additive ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(b.texture));
    material_ = nullptr;
    glBindVertexArray(spriteVao_);
    vao_ = spriteVao_;
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const size_t base = static_cast<size_t>(b.first) * sizeof(SpriteInstance);
    const GLsizei st = sizeof(SpriteInstance);
    auto at = [base](size_t off) { return reinterpret_cast<void*>(base + off); };
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, center)));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, right)));
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, up)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, color)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, uvMin)));
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
}

void GlBackend::drawFlare(const CameraPass& cam) {
    if (!cam.flare.active) return;
    FlareState& st = flares_[cam.cameraSlot];
    if (!st.query) glGenQueries(1, &st.query);
    // Last frame's answer: asking for this frame's would stall until the GPU caught up.
    if (st.pending) {
        GLuint ready = 0;
        glGetQueryObjectuiv(st.query, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) {
            GLuint any = 0;
            glGetQueryObjectuiv(st.query, GL_QUERY_RESULT, &any);
            st.pending = false;
            float target = any ? 1.0f : 0.0f;
            st.visibility += (target - st.visibility) * 0.5f;
            if (std::fabs(st.visibility - target) < 0.02f) st.visibility = target;
        }
    }
    const float aspect = static_cast<float>(cam.rect.width) / static_cast<float>(std::max(cam.rect.height, 1));
    const Vec2 s = cam.flare.sunNdc;
    std::vector<FlareInstance> quads;
    auto add = [&](Vec2 c, float size, Color col, float alpha, float ring) {
        quads.push_back({{c.x, c.y, size / aspect, size}, {col.r, col.g, col.b, alpha}, ring});
    };
    add(s, 0.02f, Color::white(), 1, 0);  // the probe: a few pixels round the sun's centre
    const float k = cam.flare.strength * st.visibility;
    Color c = cam.flare.color;
    add(s, 0.45f, c, 0.55f * k, 0);
    if (cam.flare.ghosts) {
        // Ghosts strung along the line from the sun through the middle of the view.
        const float at[] = {0.45f, -0.2f, -0.55f, -0.9f, -1.3f};
        const float size[] = {0.06f, 0.10f, 0.05f, 0.16f, 0.09f};
        const Color tint[] = {{1.0f, 0.8f, 0.5f}, {0.5f, 0.9f, 1.0f}, {0.9f, 0.6f, 1.0f}, {0.6f, 1.0f, 0.7f},
                              {1.0f, 0.7f, 0.4f}};
        for (int i = 0; i < 5; ++i) add(s * at[i], size[i], c * tint[i], 0.22f * k, i % 2 ? 1.0f : 0.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(FlareInstance)), quads.data(),
                 GL_STREAM_DRAW);
    useProgram(kFlareProg);
    const Program& p = programs_[kFlareProg];
    glBindVertexArray(flareVao_);
    vao_ = flareVao_;
    setCull(false);
    setDepthWrite(false);
    // Probe: is the sky still at the far plane where the sun is?
    setBlend(BlendMode::Opaque);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUniform1f(p.loc[kProbe], 1.0f);
    bool started = false;
    if (!st.pending) {
        glBeginQuery(GL_ANY_SAMPLES_PASSED, st.query);
        started = true;
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
    if (started) {
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        st.pending = true;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUniform1f(p.loc[kProbe], 0.0f);
    if (k > 0.0f) {
        glDisable(GL_DEPTH_TEST);
        setBlend(BlendMode::Additive);
        // Every quad but the probe: the instance attributes start one record in.
        glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
        const GLsizei fs = sizeof(FlareInstance);
        auto at = [](size_t off) { return reinterpret_cast<void*>(sizeof(FlareInstance) + off); };
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, rect)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, ring)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size() - 1));
        auto at0 = [](size_t off) { return reinterpret_cast<void*>(off); };
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, rect)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, ring)));
        glEnable(GL_DEPTH_TEST);
    }
}

void GlBackend::drawUi() {
    const FramePlan& plan = *plan_;
    if (plan.uiBatches.empty() || !plan.ui) return;
    const auto& quads = plan.ui->quads;
    uiVerts_.resize(quads.size() * 6);
    for (size_t i = 0; i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        uint8_t c[4] = {ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
        UiVertex a{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, {c[0], c[1], c[2], c[3]}};
        UiVertex b{q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, {c[0], c[1], c[2], c[3]}};
        UiVertex d{q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, {c[0], c[1], c[2], c[3]}};
        UiVertex e{q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, {c[0], c[1], c[2], c[3]}};
        UiVertex* v = &uiVerts_[i * 6];
        v[0] = a;
        v[1] = b;
        v[2] = d;
        v[3] = a;
        v[4] = d;
        v[5] = e;
    }
    Stream(GL_ARRAY_BUFFER, uiVbo_, uiCap_, uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
    useProgram(kUiProg);
    const Program& p = programs_[kUiProg];
    glUniform2f(p.loc[kScreen], static_cast<float>(plan.width), static_cast<float>(plan.height));
    glDisable(GL_DEPTH_TEST);
    setBlend(BlendMode::Alpha);
    setCull(false);
    glBindVertexArray(uiVao_);
    vao_ = uiVao_;
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : plan.uiBatches) {
        glUniform1f(p.loc[kAlphaTex], b.alphaTexture ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, textures_.get(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first * 6), static_cast<GLsizei>(b.count * 6));
    }
    glEnable(GL_DEPTH_TEST);
    material_ = nullptr;
}

bool GlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!sceneFbo_) return false;
    width = fbW_;
    height = fbH_;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : sceneFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; image files start at the top.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * stride),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride));
    return true;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(GlSurface surface, std::string* error) {
    auto b = std::make_unique<GlBackend>(std::move(surface));
    if (!b->init(error)) {
        b->shutdown();
        return nullptr;
    }
    return b;
}

}  // namespace dive
