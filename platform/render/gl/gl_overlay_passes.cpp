// What goes over the 3D picture: the sun glare of a camera and, after all cameras, the edge filter and the UI
// quads.
#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/render/gl/gl_backend_impl.hpp"

namespace dive::gl {

// Draws the glare in two steps. An invisible probe quad at the sun asks the GPU whether any of its
// samples pass the depth test, and the visible quads are scaled by the smoothed answers to earlier
// probes. Query and visibility are kept per camera slot, so cameras do not mix their results.
void GlBackend::drawFlare(const CameraPass& cam) {
    if (!cam.flare.active) return;
    FlareState& st = flares_[cam.cameraSlot];
    if (!st.query) glGenQueries(1, &st.query);
    // Last frame's answer: asking for this frame's would stall until the GPU caught up.
    if (st.pending) {
        GLuint ready = 0;
        glGetQueryObjectuiv(st.query, GL_QUERY_RESULT_AVAILABLE, &ready);
        // When the answer is not there yet, the old visibility is used again and pending stays
        // set, so the same query is looked at next time.
        if (ready) {
            GLuint any = 0;
            glGetQueryObjectuiv(st.query, GL_QUERY_RESULT, &any);
            st.pending = false;
            float target = any ? 1.0f : 0.0f;
            // Moves half the remaining way per answer, so the glare fades instead of popping. From
            // 0 towards 1 it goes 0.5, 0.75, 0.875, 0.9375, 0.969; the sixth answer comes within
            // 0.02 and snaps to 1.
            st.visibility += (target - st.visibility) * 0.5f;
            if (std::fabs(st.visibility - target) < 0.02f) st.visibility = target;
        }
    }
    const float aspect =
        static_cast<float>(cam.rect.width) / static_cast<float>(std::max(cam.rect.height, 1));
    const Vec2 s = cam.flare.sunNdc;
    std::vector<FlareInstance> quads;
    auto add = [&](Vec2 c, float size, Color col, float alpha, float ring) {
        // Dividing the width by the aspect keeps quads square on screen: in a 1600 x 800 view,
        // size 0.1 becomes 0.05 wide and 0.1 high in view coordinates.
        quads.push_back({{c.x, c.y, size / aspect, size}, {col.r, col.g, col.b, alpha}, ring});
    };
    // Has to stay the first record: the probe draw takes instance 0 and the visible draw skips
    // exactly one.
    add(s, 0.02f, Color::white(), 1, 0);  // the probe: a few pixels round the sun's centre
    const float k = cam.flare.strength * st.visibility;
    Color c = cam.flare.color;
    add(s, 0.45f, c, 0.55f * k, 0);
    if (cam.flare.ghosts) {
        // Ghosts strung along the line from the sun through the middle of the view.
        const float at[] = {0.45f, -0.2f, -0.55f, -0.9f, -1.3f};
        const float size[] = {0.06f, 0.10f, 0.05f, 0.16f, 0.09f};
        const Color tint[] = {{1.0f, 0.8f, 0.5f},
                              {0.5f, 0.9f, 1.0f},
                              {0.9f, 0.6f, 1.0f},
                              {0.6f, 1.0f, 0.7f},
                              {1.0f, 0.7f, 0.4f}};
        // A negative factor puts the ghost across the centre from the sun: with the sun at (0.8,
        // 0.4), the factor -0.55 gives (-0.44, -0.22). Odd entries are drawn with the ring value
        // 1.
        for (int i = 0; i < 5; ++i) add(s * at[i], size[i], c * tint[i], 0.22f * k, i % 2 ? 1.0f : 0.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(FlareInstance)), quads.data(),
                 GL_STREAM_DRAW);
    useProgram(flareProg_);
    const Program& p = programs_[static_cast<size_t>(flareProg_)];
    glBindVertexArray(flareVao_);
    vao_ = flareVao_;
    setCull(false);
    setDepthWrite(false);
    // Probe: is the sky still at the far plane where the sun is?
    setBlend(BlendMode::Opaque);
    // With colour and depth writes both off, the probe is tested against the scene but leaves
    // nothing in it.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUniform1f(p.loc[kProbe], 1.0f);
    bool started = false;
    // Starting a query again would throw away the answer still on its way. The probe is drawn even
    // then, so the number of draws stays the same.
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
    {  // drawn even when hidden (then black, adding nothing), so the frame has the draws its plan counts
        glDisable(GL_DEPTH_TEST);
        setBlend(BlendMode::Additive);
        // Every quad but the probe: the instance attributes start one record in.
        glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
        const GLsizei fs = sizeof(FlareInstance);
        auto at = [](size_t off) { return reinterpret_cast<void*>(sizeof(FlareInstance) + off); };
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, rect)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs, at(offsetof(FlareInstance, ring)));
        // One quad for the glow alone, six with the ghosts.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size() - 1));
        // The vertex array remembers these pointers, so they go back to the first record;
        // otherwise the next probe would read the glow's record instead of its own.
        auto at0 = [](size_t off) { return reinterpret_cast<void*>(off); };
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, rect)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, fs, at0(offsetof(FlareInstance, ring)));
        glEnable(GL_DEPTH_TEST);
    }
}

// Writes to the frame buffer that execute() has bound. That must not be the scene's own, since
// reading a texture while drawing into it is undefined.
void GlBackend::drawEdgeFilter() {
    useProgram(edgeProg_);
    const Program& p = programs_[static_cast<size_t>(edgeProg_)];
    glUniform2f(p.loc[kScreen], static_cast<float>(fbW_), static_cast<float>(fbH_));
    drawFullScreen(sceneColorTex_, BlendMode::Opaque);
}

void GlBackend::drawFullScreen(GLuint texture, BlendMode blend) {
    glDisable(GL_DEPTH_TEST);
    setBlend(blend);
    setCull(false);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // No vertex data is bound, so the vertex shader has to place the three corners by itself.
    glBindVertexArray(emptyVao_);
    vao_ = emptyVao_;
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    // Unit 0 has lost the texture of the last material, so the remembered material no longer
    // describes what is bound.
    material_ = nullptr;
}

// Turns each quad into two triangles and draws the batches in plan order. With the depth test off,
// later batches cover earlier ones.
void GlBackend::drawUi() {
    const FramePlan& plan = *plan_;
    if (plan.uiBatches.empty() || !plan.ui) return;
    const auto& quads = plan.ui->quads;
    uiVerts_.resize(quads.size() * 6);
    for (size_t i = 0; i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        uint8_t c[4] = {toByte(q.color.r), toByte(q.color.g), toByte(q.color.b), toByte(q.color.a)};
        UiVertex a{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, {c[0], c[1], c[2], c[3]}};
        UiVertex b{q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, {c[0], c[1], c[2], c[3]}};
        UiVertex d{q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, {c[0], c[1], c[2], c[3]}};
        UiVertex e{q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, {c[0], c[1], c[2], c[3]}};
        // Six vertices per quad, split along the diagonal from min to max: a, b, d and a, d, e.
        UiVertex* v = &uiVerts_[i * 6];
        v[0] = a;
        v[1] = b;
        v[2] = d;
        v[3] = a;
        v[4] = d;
        v[5] = e;
    }
    // The buffer keeps its name when its storage is replaced, so the pointers recorded in uiVao_
    // remain valid.
    stream(GL_ARRAY_BUFFER, uiVbo_, uiCap_, uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
    useProgram(uiProg_);
    const Program& p = programs_[static_cast<size_t>(uiProg_)];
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
        // Batches count in quads and GL in vertices: first 2 and count 3 draw the 18 vertices from
        // 12 to 29.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first * 6), static_cast<GLsizei>(b.count * 6));
    }
    glEnable(GL_DEPTH_TEST);
    material_ = nullptr;
}

}  // namespace dive::gl
