/*
 * Compiles and links shader programs and works out how each one is fed. buildProgram() compiles
 * both stages with the same defines, links them, then sorts the active uniforms into three groups:
 * the fixed ones the backend fills by index, floating-point scene values, and material properties
 * with their type, default and texture unit. A failure returns false with a message and leaves no
 * GL object behind. All of it needs a current GL context.
 */
#include "platform/render/gl/gl_program.hpp"

#include "platform/render/gl/gl_api.hpp"

#include <stdexcept>
#include <string>

namespace dive::gl {

// The order is a contract: Program::loc is filled by position here and read through constants such
// as kShadowMap, so names and constants must change together.
static constexpr const char* kUniformNames[kUniformCount] = {
    "u_ViewProj",   "u_CameraPos",      "u_FogColor",    "u_FogParams",  "u_MatFog",   "u_SunDir",
    "u_SunColor",   "u_Ambient",        "u_ProjViewProj", "u_ProjDir",   "u_Tiling",   "u_SkyColor",
    "u_HorizonColor", "u_GroundColor",  "u_InvViewProj", "u_Time",       "u_Additive", "u_Probe",
    "u_Screen",     "u_AlphaTex",       "u_ShadowMap",   "u_ShadowViewProj", "u_ShadowInfo",
    "u_ProjLight",  "u_ProjTex"};

static GLuint compile(GLenum kind, const char* sourceName, const ShaderProgramDef& def, const char* defines,
                      std::string* error) {
    std::string text;
    try {
        // Expanding the source can throw; that is turned into the same message and 0 result as a
        // failed compile.
        text = shaders::expand(sourceName);
    } catch (const std::exception& e) {
        if (error) *error = std::string("shader '") + def.name + "': " + e.what();
        return 0;
    }
    GLuint s = glCreateShader(kind);
    // The defines come before the source text, so its conditional parts see them.
    const char* parts[3] = {shaders::kPrelude, defines, text.c_str()};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader '") + def.name + "' (" + sourceName + ") does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

static bool isFixed(const std::string& name) {
    for (const char* n : kUniformNames)
        if (name == n) return true;
    return false;
}

bool buildProgram(Program& out, const ShaderProgramDef& def, const char* defines, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, def.vertex, def, defines, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, def.fragment, def, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked by this and goes away with the program, so both are
    // released on success and on a failed link alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader '") + def.name + "' does not link: " + log;
        glDeleteProgram(p);
        return false;
    }
    out.id = p;
    // Only the address is kept, so the definition must outlive the program.
    out.def = &def;
    // A name the linked program does not use gets -1, which GlBackend::variant() tests for and
    // glUniform calls silently ignore.
    for (int i = 0; i < kUniformCount; ++i) out.loc[i] = glGetUniformLocation(p, kUniformNames[i]);
    // glUniform sets values on the program in use. Sampler units stay with the program, so setting
    // them once here is enough.
    glUseProgram(p);
    glUniform1i(out.loc[kShadowMap], kShadowMapUnit);
    glUniform1i(out.loc[kProjTex], kProjectedLightUnit);
    // Everything else named u_Something is the material property _Something.
    out.material.clear();
    out.scene.clear();
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string n = name;
        const bool floats = type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4;
        // The prefix is cut off, so scene_Glow is listed as Glow.
        if (n.rfind("scene_", 0) == 0 && floats) {
            out.scene.push_back({glGetUniformLocation(p, name), type, n.substr(6)});
            continue;
        }
        if (n.rfind("u_", 0) != 0 || isFixed(n)) continue;
        MaterialUniform u;
        u.location = glGetUniformLocation(p, name);
        u.type = type;
        u.property = "_" + n.substr(2);
        // A property without a default of its own starts at 0 for a single float and at all ones
        // for vectors and textures.
        u.fallback = shaders::propertyDefault(def, u.property, type == GL_FLOAT ? Vec4{} : Vec4{1, 1, 1, 1});
        if (type == GL_SAMPLER_2D) {
            while (nextUnit == kShadowMapUnit || nextUnit == kProjectedLightUnit) ++nextUnit;
            // Units are handed out in order, stepping over the two reserved ones. Were those 2 and
            // 3, four textures would get 0, 1, 4 and 5.
            u.unit = nextUnit++;
            glUniform1i(u.location, u.unit);
        } else if (!floats) {
            if (error) *error = std::string("shader '") + def.name + "': uniform " + n +
                                " is of a kind materials cannot fill (float, vec2..4, sampler2D)";
            glUseProgram(0);
            glDeleteProgram(p);
            // Zeroing the id keeps destroyProgram() from deleting the same program twice.
            out.id = 0;
            return false;
        }
        out.material.push_back(u);
    }
    glUseProgram(0);
    return true;
}

void destroyProgram(Program& p) {
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;
}

}  // namespace dive::gl
