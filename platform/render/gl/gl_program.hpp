#pragma once
// Shader programs and their uniforms. The passes set the frame's and the camera's values through a fixed list
// of slots (slots a shader does not have stay at -1, which GL ignores); every other uniform of a program is a
// material property, filled by name from the material being drawn, or a scene value (scene_Foo; see
// shader_library.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/render/shader_library.hpp"

namespace dive::gl {

enum Uniform : int {
    kViewProj,
    kCameraPos,
    kFogColor,
    kFogParams,
    kMatFog,
    kSunDir,
    kSunColor,
    kAmbient,
    kProjViewProj,
    kProjDir,
    kTiling,
    kSkyColor,
    kHorizonColor,
    kGroundColor,
    kInvViewProj,
    kTime,
    kAdditive,
    kProbe,
    kScreen,
    kAlphaTex,
    kShadowMap,
    kShadowViewProj,
    kShadowInfo,
    kProjLight,
    kProjTex,
    kUniformCount
};

// Texture unit of the sun's shadow map; material textures take the units neither it nor the projected light
// uses, in the order the program lists them.
inline constexpr int kShadowMapUnit = 2;
// Texture unit of the camera's projected light (the caustics).
inline constexpr int kProjectedLightUnit = 3;

struct MaterialUniform {
    int location = -1;
    unsigned type = 0;     // GL type: float, vec2..4 or a 2D sampler
    std::string property;  // "_WaveScale" for u_WaveScale
    Vec4 fallback;         // when the material leaves it unset (samplers: a white texture)
    int unit = 0;          // samplers
};

// A uniform scene_Foo: RenderSettings::shaderValues["Foo"].
struct SceneUniform {
    int location = -1;
    unsigned type = 0;
    std::string name;
};

struct Program {
    unsigned id = 0;
    const ShaderProgramDef* def = nullptr;
    int loc[kUniformCount];
    std::vector<MaterialUniform> material;
    std::vector<SceneUniform> scene;
    uint64_t cameraStamp = 0;  // which camera's values it holds
    bool failed = false;       // a variant that would not build: not tried again
    bool projectedOn = false;  // the w of u_ProjLight last set: the batch takes the projected light
};

// Builds a registered program; false with the driver's log (or the missing source) in `error`.
// `defines` goes after the version line ("#define LOD_DITHER\n" for the dithering variant).
bool buildProgram(Program& out, const ShaderProgramDef& def, const char* defines, std::string* error);
void destroyProgram(Program& p);

}  // namespace dive::gl
