// The frame buffers we draw into: the scene (multisampled, or read by the edge filter, or plain), its resolve
// target, the sun's shadow map.
#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/render/gl/gl_backend_impl.hpp"

namespace dive::gl {

void GlBackend::destroyTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    if (sceneColorTex_) glDeleteTextures(1, &sceneColorTex_);
    sceneFbo_ = resolveFbo_ = sceneColor_ = sceneColorTex_ = sceneDepth_ = resolveColor_ = 0;
    if (lowFbo_) glDeleteFramebuffers(1, &lowFbo_);
    if (lowColorTex_) glDeleteTextures(1, &lowColorTex_);
    if (lowDepth_) glDeleteRenderbuffers(1, &lowDepth_);
    lowFbo_ = lowColorTex_ = lowDepth_ = 0;
    lowW_ = lowH_ = 0;
    fbW_ = fbH_ = 0;
    fbSamples_ = -1;
    fbFilter_ = false;
}

// The scene draws into our own frame buffer: multisampling can change with the quality level without a new
// window, and screenshots read pixels we own even from a hidden window.
void GlBackend::ensureTargets(int w, int h, int samples, bool filter) {
    samples = std::clamp(samples, 0, maxSamples_);
    filter = filter && samples == 0;
    if (w == fbW_ && h == fbH_ && samples == fbSamples_ && filter == fbFilter_) return;
    destroyTargets();
    auto makeColor = [&](GLuint& rb, int s) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    };
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    if (filter) {
        glGenTextures(1, &sceneColorTex_);
        // Linear: the filter's taps between pixels read their mean.
        allocateFilteredColor(sceneColorTex_, w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColorTex_, 0);
    } else {
        makeColor(sceneColor_, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    }
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok && samples > 0) {
        logWarning("render: a ", samples, "x multisampled frame buffer is not available; drawing without");
        destroyTargets();
        maxSamples_ = 0;
        ensureTargets(w, h, 0, false);
        return;
    }
    if (!ok) logWarning("render: the scene's frame buffer is incomplete at ", w, "x", h);
    if (samples > 0 || filter) {
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        makeColor(resolveColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    fbW_ = w;
    fbH_ = h;
    fbSamples_ = samples;
    fbFilter_ = filter;
}

void GlBackend::allocateFilteredColor(GLuint texture, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlBackend::ensureShadowMap(int size) {
    if (size == shadowSize_ && shadowTex_) return;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Sixteen bits: over the map's depth range (the region and the reach sunwards of it, a few hundred metres)
    // a step is a few millimetres, well inside the casters' depth offset, and the map takes half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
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
        logWarning("render: the shadow map frame buffer is incomplete; shadows will be missing");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

}  // namespace dive::gl
