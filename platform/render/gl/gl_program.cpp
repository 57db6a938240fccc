#include "platform/render/gl/gl_program.hpp"

#include "platform/render/gl/shader_sources.hpp"

#include <epoxy/gl.h>

#include <string>

namespace dive::gl {

static constexpr const char* kUniformNames[kUniformCount] = {
    "u_ViewProj",     "u_CameraPos",   "u_FogColor",  "u_FogParams",      "u_MatFog",    "u_SunDir",
    "u_SunColor",     "u_Ambient",     "u_Color",     "u_MainTex",        "u_ShadowTex", "u_UseFog",
    "u_ProjViewProj", "u_ProjDir",     "u_Intensity", "u_Tiling",         "u_SkyColor",  "u_HorizonColor",
    "u_GroundColor",  "u_InvViewProj", "u_Time",      "u_WaveScale",      "u_Additive",  "u_Probe",
    "u_Screen",       "u_AlphaTex",    "u_ShadowMap", "u_ShadowViewProj", "u_ShadowInfo"};

static GLuint compile(GLenum kind, const char* src, const char* name, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* parts[2] = {glsl::kDesktopPrelude, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error)
            *error = std::string("shader '") + name + "' (" +
                     (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool buildProgram(Program& out, const char* name, const char* vertex, const char* fragment,
                  std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader '") + name + "' does not link: " + log;
        glDeleteProgram(p);
        return false;
    }
    out.id = p;
    for (int i = 0; i < kUniformCount; ++i) out.loc[i] = glGetUniformLocation(p, kUniformNames[i]);
    glUseProgram(p);
    // Fixed texture units: 0 the main texture, 1 the projected texture, 2 the sun's shadow map.
    glUniform1i(out.loc[kMainTex], 0);
    glUniform1i(out.loc[kShadowTex], 1);
    glUniform1i(out.loc[kShadowMap], 2);
    glUseProgram(0);
    return true;
}

void destroyProgram(Program& p) {
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;
}

}  // namespace dive::gl
