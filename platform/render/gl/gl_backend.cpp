// Setting up and tearing down the GL backend, and the order of one frame.
#include "platform/render/gl_backend.hpp"

#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/render/gl/gl_backend_impl.hpp"
#include "platform/render/shader_library.hpp"
#include "platform/render/gpu_release.hpp"
#include "platform/render/screenshot.hpp"

namespace dive {
namespace gl {

static_assert(sizeof(InstanceData) == 96, "instance layout is read by the vertex shader");
static_assert(sizeof(SpriteInstance) == 68, "sprite layout is read by the vertex shader");

// Clamps before scaling, then adds a half so the cast rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128, and 1.7 gives 255 rather than wrapping.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The position in the library's list is also the index into programs_, because init() builds the
// plain programs in that order. An unknown name gives -1, which callers must check before
// indexing.
int GlBackend::programIndex(std::string_view name) const {
    const auto& defs = shaders::programs();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return static_cast<int>(i);
    return -1;
}

// The three flags form a row number from 0 to 7, and a row holds plainCount_ entries. With 10
// plain programs, a dithered batch of program 4 that needs no sun shadow gets row 1 + 2 = 3 and
// index 3 * 10 + 4 = 34.
int GlBackend::variant(int plain, bool dithered, bool sunShadowed, bool projected) {
    const Program& p = programs_[static_cast<size_t>(plain)];
    // A uniform location of -1 means the linked program does not read that input. Leaving it out
    // would change nothing then, so such a program stays in the lower row and no duplicate is
    // built.
    const bool noShadow = !sunShadowed && p.loc[kShadowMap] >= 0;
    const bool noProjected = !projected && p.loc[kProjLight] >= 0;
    const size_t row = (dithered ? 1u : 0u) | (noShadow ? 2u : 0u) | (noProjected ? 4u : 0u);
    if (row == 0) return plain;
    const size_t index = row * plainCount_ + static_cast<size_t>(plain);
    Program& v = programs_[index];
    // The failed mark stops a broken variant from being compiled again, and warned about again,
    // for later batches that ask for it.
    if (!v.id && !v.failed) {
        std::string error;
        const std::string defines = std::string(dithered ? "#define LOD_DITHER\n" : "") +
                                    (noShadow ? "#define NO_SUN_SHADOW\n" : "") +
                                    (noProjected ? "#define NO_PROJECTED_LIGHT\n" : "");
        if (!buildProgram(v, *p.def, defines.c_str(), &error)) {
            v.failed = true;
            logWarning("render: ", error,
                       noShadow || noProjected ? "; this shader reads its shadows and projected light everywhere"
                                               : "; levels of detail of this shader switch without fading");
        }
    }
    if (v.id) return static_cast<int>(index);
    // Asking again with shadow and projected light both on leaves only the dither flag, so the
    // second call is in row 0 or 1 and the recursion ends there.
    return noShadow || noProjected ? variant(plain, dithered, true, true) : plain;
}

// Materials only take registered shader names, so the lookup finds one; Lit stands in otherwise.
int GlBackend::programFor(const Material& m) const {
    const int i = programIndex(m.shader());
    // A program marked internal is refused like an unknown name, so a material cannot draw with
    // one of the backend's own passes.
    return i >= 0 && !programs_[static_cast<size_t>(i)].def->internal ? i : litProg_;
}

void stream(unsigned target, unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    // Grows to at least double the old capacity, so a slowly rising count does not enlarge the
    // storage frame after frame: 1200 bytes asked of a capacity of 1000 makes it 2000. It does not
    // shrink again.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlBackend::waitIdle() {
    glFinish();
}

// Programs come first, then the indices of the backend's own passes, then buffers and vertex
// arrays. A false return may leave some of these made; the caller has to run shutdown() to free
// them. The error pointer may be null.
bool GlBackend::init(std::string* error) {
    alive_ = true;  // from here on shutdown() has GL objects to free, even if setting up fails half way
#if !defined(__EMSCRIPTEN__)  // a browser's context is WebGL 2 or none at all
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        if (error)
            *error = "OpenGL 3.3 core is needed; the context offers " + std::to_string(epoxy_gl_version());
        return false;
    }
#endif
    const auto& defs = shaders::programs();
    plainCount_ = defs.size();
    // Eight rows cover the mixes of three on/off flags. The vector gets its full size here, so
    // filling in a variant later does not move the other programs.
    programs_.assign(8 * plainCount_, Program{});  // the variants follow, built when first needed
    for (size_t i = 0; i < defs.size(); ++i)
        if (!buildProgram(programs_[i], defs[i], "", error)) return false;
    struct Own {
        int* index;
        const char* name;
    };
    const Own own[] = {{&litProg_, "Lit"},  {&projectorProg_, "ProjectorReceiver"}, {&spriteProg_, "SpriteQuads"},
                       {&skyProg_, "Sky"},  {&flareProg_, "Flare"},                 {&uiProg_, "UI"},
                       {&depthProg_, "ShadowCaster"}, {&edgeProg_, "EdgeFilter"},
                       {&lowAddProg_, "LowResolutionAdd"}};
    // A missing name fails the set-up here, so no pass can later index programs_ with -1.
    for (const Own& o : own) {
        *o.index = programIndex(o.name);
        if (*o.index < 0) {
            if (error) *error = std::string("the shader library has no '") + o.name + "' program";
            return false;
        }
    }

    textures_.init();
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &flareVbo_);
    glGenBuffers(1, &uiVbo_);
    // Corners in triangle strip order: four vertices make the two triangles of a square from -1 to
    // 1.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glEnableVertexAttribArray(0);
    // A vertex array remembers the buffer bound to GL_ARRAY_BUFFER at the moment of this call,
    // here the corners. Attributes 1 to 5 are only enabled and set to step once per instance; they
    // still need their pointers before anything is drawn with this array.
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
    // Switching buffers only now leaves attribute 0 on the shared corners, while attributes 1 to 3
    // read one FlareInstance per quad.
    glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
    const GLsizei fs = sizeof(FlareInstance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs,
                          reinterpret_cast<void*>(offsetof(FlareInstance, rect)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs,
                          reinterpret_cast<void*>(offsetof(FlareInstance, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs,
                          reinterpret_cast<void*>(offsetof(FlareInstance, ring)));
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
    // Normalised, so a stored byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us,
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));

    // Has no attributes at all: a core profile refuses to draw without a vertex array bound, even
    // when the vertex shader reads no buffer.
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
    // An error here is only logged; set-up still counts as done.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) logWarning("render: GL error ", err, " while setting up");
    return true;
}

// Clearing alive_ first makes a second call do nothing, which matters because the destructor calls
// this again. After a set-up that stopped half way many names are still 0, and GL ignores 0 when
// deleting buffers and vertex arrays.
void GlBackend::shutdown() {
    if (!alive_) return;
    alive_ = false;
    if (surface_.contextAlive && !surface_.contextAlive()) return;  // the driver already took everything
    meshes_.clear();
    textures_.clear();
    for (auto& p : programs_) destroyProgram(p);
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

// Uploads the instances and sprites of the whole frame once, draws the shadow map, then the
// cameras into the scene target, then filter, UI and the copy to the window. plan_ and cam_ point
// into the caller's plan and are cleared again before returning, so helpers that read them, such
// as drawUi(), work only inside this call.
void GlBackend::execute(const FramePlan& plan) {
    for (uint32_t id : takeGpuReleases(GpuResourceKind::Mesh)) meshes_.release(id);
    for (uint32_t id : takeGpuReleases(GpuResourceKind::Texture)) textures_.release(id);
    plan_ = &plan;
    cam_ = nullptr;
    // glClear obeys the scissor rectangle, so one left on from earlier would clear only a part of
    // the target.
    glDisable(GL_SCISSOR_TEST);
    resetState();
    stream(GL_ARRAY_BUFFER, instanceVbo_, instanceCap_, plan.instances.data(),
           plan.instances.size() * sizeof(InstanceData));
    stream(GL_ARRAY_BUFFER, spriteVbo_, spriteCap_, plan.sprites.data(),
           plan.sprites.size() * sizeof(SpriteInstance));
    if (plan.shadow.active) drawShadowMap(plan);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    ensureTargets(plan.width, plan.height, plan.msaaSamples, plan.edgeFilter);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, plan.width, plan.height);
    // glClear also obeys the depth mask: with depth writes off the old depth would survive and
    // hide new geometry.
    setDepthWrite(true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraPass& cam : plan.cameras) drawCamera(cam);
    cam_ = nullptr;

    // A camera may cover only part of the picture; the passes from here on need the whole of it
    // again.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, plan.width, plan.height);
    // The filter reads the scene and writes the resolve target, or the shown window's frame buffer itself (a
    // copy of the whole picture less: on a software rasteriser about a tenth of the frame at High); the UI goes
    // over its result, sharp. A frame that will be read back keeps its picture in our own target.
    pictureInWindow_ = fbFilter_ && surface_.shown && !plan.keepPicture;
    // The frame buffer bound here stays bound for drawUi(). Without the filter that is still the
    // scene target, so the UI is drawn into the scene and travels with it through the copies
    // below.
    if (fbFilter_) {
        glBindFramebuffer(GL_FRAMEBUFFER, pictureInWindow_ ? 0 : resolveFbo_);
        drawEdgeFilter();
    }
    drawUi();

    glBindVertexArray(0);
    // Keeps the remembered vertex array in step with the one just unbound; otherwise a later batch
    // could take its array for still bound.
    vao_ = 0;
    // Multisampled without a filter: this copy merges the samples, and it comes after the UI so
    // that the UI is included. With the filter on, the resolve target already holds the finished
    // picture and a copy would overwrite it with the unfiltered scene.
    if (resolveFbo_ && !fbFilter_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Takes the resolved picture when there is one, else the scene itself. When the filter wrote
    // to the window, the picture and its UI are already there.
    if (!pictureInWindow_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    plan_ = nullptr;
}

// Reads back the last executed frame, at the size of its targets and not the window's present
// size. Returns false, with the outputs untouched, while no scene target exists.
bool GlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!sceneFbo_) return false;
    width = fbW_;
    height = fbH_;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A picture that went straight to the window is read from the window's back buffer (the front one belongs
    // to the display, and other windows over ours would take its pixels). Screenshots never come this way:
    // their frames keep the picture in our own target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureInWindow_ ? 0 : resolveFbo_ ? resolveFbo_ : sceneFbo_);
    if (pictureInWindow_) glReadBuffer(GL_BACK);
    // Rows follow each other without padding, matching the width * height * 4 bytes reserved
    // above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    flipRows(rgba, width, height);  // GL reads bottom row first; image files start at the top
    return true;
}

}  // namespace gl

// Returns null when set-up fails, with the reason in error if the caller passed one. The explicit
// shutdown frees what was made so far; the destructor's own call then finds nothing to do.
std::unique_ptr<RenderBackend> createGlBackend(GlSurface surface, std::string* error) {
    auto b = std::make_unique<gl::GlBackend>(std::move(surface));
    if (!b->init(error)) {
        b->shutdown();
        return nullptr;
    }
    return b;
}

}  // namespace dive
