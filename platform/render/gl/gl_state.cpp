// GL state changes, remembered so repeated batches do not repeat them; programs and material uniforms.
#include "platform/render/gl/gl_api.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/render/gl/gl_backend_impl.hpp"

namespace dive::gl {

// Forgets what is remembered, for when GL's state may have been changed elsewhere. No real setting
// equals -1, so the next call of each setter reaches GL.
void GlBackend::resetState() {
    blend_ = depthWrite_ = cull_ = front_ = program_ = -1;
    vao_ = 0;
    material_ = nullptr;
    materialProgram_ = -1;
    glEnable(GL_DEPTH_TEST);
    // Equal depths must pass, or a sky at the far plane would fail against a depth buffer cleared
    // to 1.0.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The remembered value is right only while blending is changed through here; a direct GL call
// would make a later request be skipped wrongly.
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
            // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // The source alpha plays no part, so any fade must already be in the colour. The
            // target's alpha is kept.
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

// Makes the program current and, on its first use for a camera, loads the frame's and camera's
// values. GL keeps uniforms per program, so switching back to it within the same camera costs only
// the glUseProgram.
void GlBackend::useProgram(int id) {
    Program& p = programs_[static_cast<size_t>(id)];
    if (program_ != id) {
        glUseProgram(p.id);
        program_ = id;
    }
    // With no camera yet, the stamp is left untaken, so the values are still loaded once there is
    // one.
    if (p.cameraStamp == cameraStamp_ || !cam_) return;
    p.cameraStamp = cameraStamp_;
    const FramePlan& plan = *plan_;
    const RenderSettings& rs = plan.settings;
    glUniformMatrix4fv(p.loc[kViewProj], 1, GL_FALSE, cam_->viewProj.data());
    glUniformMatrix4fv(p.loc[kInvViewProj], 1, GL_FALSE, cam_->viewProj.inverse().data());
    glUniform3f(p.loc[kCameraPos], cam_->position.x, cam_->position.y, cam_->position.z);
    glUniform4f(p.loc[kFogColor], rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, rs.fogColor.a);
    // The fog mode as a number for the shader: 0 off, 1 linear, 2 exponential, 3 for any other
    // mode.
    float mode = !rs.fog                              ? 0.0f
                 : rs.fogMode == FogMode::Linear      ? 1.0f
                 : rs.fogMode == FogMode::Exponential ? 2.0f
                                                      : 3.0f;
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
    // The radius goes in as 0 when there is no active shadow pass.
    glUniform4f(p.loc[kShadowInfo], sh.center.x, sh.center.y, sh.center.z, sh.active ? sh.radius : 0.0f);
    // The camera's projected light; each batch says whether it takes it (the w of u_ProjLight).
    const ProjectedLight& pl = cam_->light;
    // Only for programs with u_ProjLight: the matrix, direction and tiling slots are also used by
    // the projectors, which fill them per draw. The light starts off here, and projectedOn has to
    // say the same or takeProjectedLight would skip switching it on.
    if (p.loc[kProjLight] >= 0) {
        glUniformMatrix4fv(p.loc[kProjViewProj], 1, GL_FALSE, pl.viewProj.data());
        glUniform3f(p.loc[kProjDir], pl.direction.x, pl.direction.y, pl.direction.z);
        glUniform1f(p.loc[kTiling], pl.tiling);
        glUniform4f(p.loc[kProjLight], pl.color.r, pl.color.g, pl.color.b, 0.0f);
        p.projectedOn = false;
    }
    for (const SceneUniform& u : p.scene) {
        auto it = rs.shaderValues.find(u.name);
        // A value the settings do not hold is sent as a default Vec4, so nothing lingers from an
        // earlier camera.
        const Vec4 v = it == rs.shaderValues.end() ? Vec4{} : it->second;
        if (u.type == GL_FLOAT) glUniform1f(u.location, v.x);
        else if (u.type == GL_FLOAT_VEC2) glUniform2f(u.location, v.x, v.y);
        else if (u.type == GL_FLOAT_VEC3) glUniform3f(u.location, v.x, v.y, v.z);
        else glUniform4f(u.location, v.x, v.y, v.z, v.w);
    }
}

// Must follow useProgram(id). The shortcut needs the same material, version and program all at
// once: an edited material has new values, and another program has not received them.
void GlBackend::applyMaterial(int id, const Material& m) {
    if (material_ == &m && materialVersion_ == m.version() && materialProgram_ == id) return;
    material_ = &m;
    materialVersion_ = m.version();
    materialProgram_ = id;
    const Program& p = programs_[static_cast<size_t>(id)];
    for (const MaterialUniform& u : p.material) {
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, m.getFloat(u.property, u.fallback.x));
                break;
            case GL_FLOAT_VEC2:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4: {
                // Vectors are fetched as four components and cut to the size the shader declares.
                const Vec4 v = m.getVector(u.property, u.fallback);
                if (u.type == GL_FLOAT_VEC2) glUniform2f(u.location, v.x, v.y);
                else if (u.type == GL_FLOAT_VEC3) glUniform3f(u.location, v.x, v.y, v.z);
                else glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            default:  // a 2D sampler; none set reads white
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u.unit));
                glBindTexture(GL_TEXTURE_2D, textures_.get(m.getTexture(u.property).get()));
                break;
        }
    }
    // The samplers may have left another unit active, while other code binds its textures
    // expecting unit 0.
    glActiveTexture(GL_TEXTURE0);
    // The material's own fog counts only when both ends are set; with just one, w is 0.
    const bool matFog = m.hasFloat("_FogStart") && m.hasFloat("_FogEnd");
    glUniform3f(p.loc[kMatFog], m.getFloat("_FogStart"), m.getFloat("_FogEnd"), matFog ? 1.0f : 0.0f);
}

}  // namespace dive::gl
