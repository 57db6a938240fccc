#pragma once
// The renderer's shaders, one file each under platform/render/shaders/. A file registers its GLSL sources under
// file-like names ("lit.frag", "fog.glsl") and the programs built from them. A material shader is a program
// that materials pick by name ("Lit"), with the blending its materials start from; the backend's own programs
// (sky, flare, UI, shadow caster ...) are registered the same way, marked internal.
//
// Sources are written to the OpenGL ES 3.0 subset; the backend puts the version line in front. A line
// `#include "fog.glsl"` pulls in a shared piece.
//
// Adding a material shader is one new file: its sources, a ShaderProgramDef with its defaults, and a line in
// its header comment saying which properties it reads. Material properties reach a shader by name: the float,
// colour or vector "_Foo" fills the uniform "u_Foo", the texture "_Foo" the sampler "u_Foo"; a property a
// material leaves unset takes the definition's default, else 0 (float), white (vector) or a white texture.
// Values of the scene rather than of one material (RenderSettings::shaderValues["Foo"]) reach the uniform
// "scene_Foo" of every program, once per camera.
// The GL backend builds every registered program at start-up, the ES check in the tests compiles every one,
// and materials accept exactly the registered material shaders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/render/material.hpp"

namespace dive {

struct ShaderSource {
    const char* name = "";  // "lit.frag": the extension tells the stage (.vert, .frag) or a shared piece (.glsl)
    const char* text = "";
};

struct ShaderPropertyDefault {
    const char* property = "";  // "_WaveScale"
    Vec4 value;                 // a float property reads .x
};

// How a shader's colour meets the fog: always (it fades to the fog colour with distance), never, or only when
// the material's "_Fog" property is 1.
enum class FogUse : uint8_t { Always, Never, WhenFogProperty };

struct ShaderProgramDef {
    const char* name = "";  // what materials ask for ("Lit"), or the backend's name for an internal one
    const char* vertex = "mesh.vert";
    const char* fragment = "";
    bool internal = false;  // one of the backend's own passes: materials cannot pick it
    // Beyond the fog's reach, draws of a shader that fades in the fog are culled; say so only when it does.
    FogUse fog = FogUse::Never;
    // Where a material of this shader starts.
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    int renderQueue = RenderQueue::Geometry;
    std::vector<ShaderPropertyDefault> defaults;
};

namespace shaders {

// What goes in front of every source: the desktop build's version line, and the one a browser (WebGL2) build
// uses.
inline constexpr const char* kDesktopPrelude = "#version 330 core\n";
inline constexpr const char* kEsPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kPrelude = kEsPrelude;
#else
inline constexpr const char* kPrelude = kDesktopPrelude;
#endif

// Registration from a shader file's namespace scope (the platform objects link whole, so every file's
// registrations run before main).
struct RegisterSource {
    RegisterSource(const char* name, const char* text);
};
struct RegisterProgram {
    explicit RegisterProgram(ShaderProgramDef def);
};

// Everything registered, sorted by name.
const std::vector<ShaderSource>& sources();
const std::vector<ShaderProgramDef>& programs();
const ShaderSource* findSource(std::string_view name);
// A material shader by name (internal programs are not found).
const ShaderProgramDef* findMaterialShader(std::string_view name);
// "Lit, UnlitAdditive, ...": for messages.
std::string materialShaderNames();
// The source with its includes expanded (each piece once). Throws std::runtime_error naming the source and
// the include when a piece is missing or includes itself.
std::string expand(std::string_view sourceName);
// The default of `property` in `def`, or `fallback`.
Vec4 propertyDefault(const ShaderProgramDef& def, std::string_view property, Vec4 fallback);

}  // namespace shaders
}  // namespace dive
