// The 3D passes of a camera: opaque batches, sky, projectors, blended meshes and sprites; and the shadow map.
#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/render/gl/gl_backend_impl.hpp"

namespace dive::gl {

// Draws with whatever program, blending and depth state the caller has set. Only the winding, the
// vertex array and the per-instance attributes are handled here.
void GlBackend::drawMeshBatch(const MeshBatch& b) {
    const GpuMesh& g = meshes_.get(*b.mesh);
    if (g.indexCount == 0 || b.instanceCount == 0) return;
    setFrontFace(b.mirrored);
    const bool instanced = plan_->instancing;
    // Which attribute arrays are enabled is stored in the vertex array, so this needs doing only
    // when the binding changes.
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
        // The batch's first instance is reached by shifting the pointers, so they are set again
        // for each batch. Within an instance the matrix columns start at bytes 0, 16, 32 and 48,
        // the tint at 64 and the parameters at 80.
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        for (int i = 0; i < kInstanceAttribCount; ++i)
            glVertexAttribPointer(static_cast<GLuint>(kInstanceAttrib + i), 4, GL_FLOAT, GL_FALSE,
                                  sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + static_cast<size_t>(i) * 16));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
    } else {
        // One draw per renderer: the matrix and tint go in as constant attributes, as uniforms would.
        for (uint32_t k = 0; k < b.instanceCount; ++k) {
            const InstanceData& d = plan_->instances[b.firstInstance + k];
            for (int i = 0; i < 4; ++i)
                glVertexAttrib4fv(static_cast<GLuint>(kInstanceAttrib + i), d.model.m[i]);
            glVertexAttrib4f(kInstanceAttrib + 4, d.color.r, d.color.g, d.color.b, d.color.a);
            glVertexAttrib4f(kInstanceAttrib + 5, d.params.x, d.params.y, d.params.z, d.params.w);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
}

// Leaves the shadow frame buffer bound and the viewport at the map's size; whoever draws next has
// to set its own.
void GlBackend::drawShadowMap(const FramePlan& plan) {
    // Comes before the bind below, since creating or resizing the map leaves frame buffer 0 bound.
    ensureShadowMap(plan.shadow.size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // glClear obeys the depth mask: with writes off the old depths would stay.
    setDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    useProgram(depthProg_);
    // Set after useProgram, which may have just put a camera's matrix into the same slot.
    glUniformMatrix4fv(programs_[static_cast<size_t>(depthProg_)].loc[kViewProj], 1, GL_FALSE, plan.shadow.viewProj.data());
    setBlend(BlendMode::Opaque);
    setCull(false);  // seabed tiles are one-sided; both sides must cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the casters' depths away from the light, more on steep slopes, so that lit surfaces
    // do not shadow themselves.
    glPolygonOffset(2.0f, 4.0f);
    for (const MeshBatch& b : plan.shadow.casters) drawMeshBatch(b);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Order matters: the opaque batches lay down the depth that the sky, projectors and blended draws
// are tested against. The new stamp makes each program reload the camera's values at its next use.
void GlBackend::drawCamera(const CameraPass& cam) {
    cam_ = &cam;
    ++cameraStamp_;
    // glClear ignores the viewport but obeys the scissor, so the clears below stay inside this
    // camera's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glViewport(cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height);
    glScissor(cam.rect.x, cam.rect.y, cam.rect.width, cam.rect.height);
    setDepthWrite(true);
    switch (cam.clear) {
        case ClearMode::Skybox:
            // The colour is left alone, because the sky will cover each pixel the opaque batches
            // do not.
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

    if (cam.light.active) {
        // Bound once for the camera, as material textures keep off this unit. Unit 0 is made
        // active again for the code that binds there.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kProjectedLightUnit));
        glBindTexture(GL_TEXTURE_2D, textures_.get(cam.light.texture));
        glActiveTexture(GL_TEXTURE0);
    }
    for (const MeshBatch& b : cam.opaque)
        drawMaterialBatch(b, b.projected && cam.light.active, BlendMode::Opaque, b.material->depthWrite);
    // The sky after the opaque scene: it only fills what they left at the far plane.
    if (cam.clear == ClearMode::Skybox) drawSky(cam);
    drawProjectors(cam);
    // The low-resolution sheets are drawn first, on their own, and their light is added back where the first
    // of them comes in the back-to-front order, so what is nearer still goes over it (the sea's surface seen
    // from below, bubbles).
    const bool lowDrawn = drawLowResolution(cam);
    bool lowAdded = false;
    for (const BlendedDraw& d : cam.blended) {
        if (d.kind == DrawKind::Sprite) {
            drawSprites(cam.spriteBatches[d.index]);
            continue;
        }
        const MeshBatch& b = cam.blendedMeshes[d.index];
        // When the low-resolution pass did not run, these batches fall through and are drawn at
        // full size in their sorted place.
        if (b.lowResolution && lowDrawn) {
            if (!lowAdded) addLowResolution();
            lowAdded = true;
            continue;
        }
        // A material marked opaque can still be in the blended list; it is then drawn with alpha
        // blending.
        drawMaterialBatch(b, false, b.material->blend == BlendMode::Opaque ? BlendMode::Alpha : b.material->blend,
                          b.material->depthWrite);
    }
    drawFlare(cam);
}

// useProgram comes first, because glUniform calls write to the current program, and because it may
// switch the projected light off, which takeProjectedLight then corrects for this batch.
void GlBackend::drawMaterialBatch(const MeshBatch& b, bool projected, BlendMode blend, bool depthWrite) {
    const int id = variant(programFor(*b.material), b.dithered, b.sunShadowed, projected);
    useProgram(id);
    applyMaterial(id, *b.material);
    takeProjectedLight(id, projected);
    setBlend(blend);
    setDepthWrite(depthWrite);
    setCull(b.material->cull == CullMode::Back);
    drawMeshBatch(b);
}

// The low-resolution target is this many times smaller along each side (the browser has none).
[[maybe_unused]] constexpr int kLowResolutionDivisor = 4;

// Returns true only when the sheets are in lowColorTex_, for addLowResolution to add later. The
// scene's frame buffer, viewport and scissor test are then back as drawCamera set them.
bool GlBackend::drawLowResolution(const CameraPass& cam) {
#if defined(__EMSCRIPTEN__)
    // WebGL 2 copies depth only between rectangles of one size: the browser draws the sheets at full size.
    (void)cam;
    return false;
#else
    bool any = false;
    for (const MeshBatch& b : cam.blendedMeshes) any = any || b.lowResolution;
    const PixelRect& r = cam.rect;
    // The camera must fill the whole frame buffer, and that must not be multisampled: a
    // multisampled blit cannot change size, so the depth could not be shrunk.
    if (!any || fbSamples_ != 0 || r.x != 0 || r.y != 0 || r.width != fbW_ || r.height != fbH_) return false;
    // Rounded up, so the last partial block still gets a pixel: 1366 wide gives 1369 / 4 = 342.
    const int w = std::max(1, (fbW_ + kLowResolutionDivisor - 1) / kLowResolutionDivisor),
              h = std::max(1, (fbH_ + kLowResolutionDivisor - 1) / kLowResolutionDivisor);
    if (!lowFbo_ || w != lowW_ || h != lowH_) {
        if (!lowFbo_) {
            glGenFramebuffers(1, &lowFbo_);
            glGenTextures(1, &lowColorTex_);
            glGenRenderbuffers(1, &lowDepth_);
        }
        allocateFilteredColor(lowColorTex_, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, lowDepth_);
        // The same depth format as the scene's buffer, which a depth blit requires.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, lowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lowColorTex_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lowDepth_);
        lowW_ = w;
        lowH_ = h;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarning("render: the low-resolution target is incomplete at ", w, "x", h, "; drawing at full size");
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
            glDeleteFramebuffers(1, &lowFbo_);
            lowFbo_ = 0;
            return false;
        }
    }
    // The scene's depth, one pixel of each block the target's pixel covers, so what stands in front of the sheets still hides them.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lowFbo_);
    // Depth can only be blitted with GL_NEAREST.
    glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, lowFbo_);
    glViewport(0, 0, w, h);
    // Black, because the result is added to the scene: a pixel no sheet touches then changes
    // nothing.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Always additive and without depth writes, whatever the material says, so the sheets need no
    // sorting among themselves.
    for (const MeshBatch& b : cam.blendedMeshes)
        if (b.lowResolution) drawMaterialBatch(b, false, BlendMode::Additive, false);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(r.x, r.y, r.width, r.height);
    glEnable(GL_SCISSOR_TEST);
    return true;
#endif
}

void GlBackend::addLowResolution() {
    useProgram(lowAddProg_);
    // The texture is set to linear filtering, so enlarging it blends between its pixels.
    drawFullScreen(lowColorTex_, BlendMode::Additive);
}

// The program must be current. projectedOn mirrors the w held by the program, so a run of batches
// with the same choice sends nothing.
void GlBackend::takeProjectedLight(int id, bool on) {
    Program& p = programs_[static_cast<size_t>(id)];
    if (p.loc[kProjLight] < 0 || p.projectedOn == on) return;
    p.projectedOn = on;
    const Color& c = cam_->light.color;
    glUniform4f(p.loc[kProjLight], c.r, c.g, c.b, on ? 1.0f : 0.0f);
}

// No vertex data is set up here: the sky's shader has to place the three vertices itself. The
// depth test is GL_LEQUAL, so a sky at depth 1.0 passes where the cleared depth remains and fails
// behind nearer geometry.
void GlBackend::drawSky(const CameraPass&) {
    useProgram(skyProg_);
    setBlend(BlendMode::Opaque);
    setDepthWrite(false);
    setCull(false);
    glBindVertexArray(emptyVao_);
    // Recorded so that the next mesh batch sees the change and binds its own vertex array.
    vao_ = emptyVao_;
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws the receivers' geometry a second time and adds the projected light to what is already in
// the frame.
void GlBackend::drawProjectors(const CameraPass& cam) {
    if (cam.projectors.empty()) return;
    setBlend(BlendMode::Additive);
    setDepthWrite(false);
    setCull(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the second drawing slightly towards the viewer, so it does not lose the depth test to
    // the same surface drawn before.
    glPolygonOffset(-1.0f, -2.0f);
    for (const ProjectorPass& pp : cam.projectors)
        for (const MeshBatch& b : pp.receivers) {
            // Receivers in a level-of-detail fade take the projection where their level is drawn, not twice.
            const int id = variant(projectorProg_, b.dithered, true, true);
            useProgram(id);
            const Program& p = programs_[static_cast<size_t>(id)];
            // Sent for each receiver, since its variant may be another program with uniforms of
            // its own, and after useProgram, which can fill these same slots with the camera's
            // light.
            glUniformMatrix4fv(p.loc[kProjViewProj], 1, GL_FALSE, pp.viewProj.data());
            glUniform3f(p.loc[kProjDir], pp.direction.x, pp.direction.y, pp.direction.z);
            glUniform1f(p.loc[kTiling], pp.tiling);
            applyMaterial(id, *pp.material);  // _ShadowTex, _Color, _Intensity
            drawMeshBatch(b);
        }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Each sprite is one instance of a four-corner strip; attribute 0 steps per corner, while 1 to 5
// read the batch's part of the sprite buffer.
void GlBackend::drawSprites(const SpriteBatch& b) {
    useProgram(spriteProg_);
    const Program& p = programs_[static_cast<size_t>(spriteProg_)];
    setBlend(b.additive ? BlendMode::Additive : BlendMode::Alpha);
    setDepthWrite(false);
    setCull(false);
    glUniform1f(p.loc[kAdditive], b.additive ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(b.texture));
    // The bind above replaced what a material had on unit 0, so the next applyMaterial must not
    // take its shortcut.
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
    // Reads four floats from uvMin on, so the two that follow it in SpriteInstance matter as well.
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, st, at(offsetof(SpriteInstance, uvMin)));
    // glVertexAttribPointer keeps the buffer bound at the time of the call, so the corners need
    // their own bind after the instance attributes.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
}

}  // namespace dive::gl
