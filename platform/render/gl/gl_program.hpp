#pragma once
// Shader programs and their uniforms. Every program knows the same list of uniform slots; slots a shader does
// not have stay at -1, which GL ignores, so the passes can set what they like without asking first.
#include <cstdint>
#include <string>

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
    kColor,
    kMainTex,
    kShadowTex,
    kUseFog,
    kProjViewProj,
    kProjDir,
    kIntensity,
    kTiling,
    kSkyColor,
    kHorizonColor,
    kGroundColor,
    kInvViewProj,
    kTime,
    kWaveScale,
    kAdditive,
    kProbe,
    kScreen,
    kAlphaTex,
    kShadowMap,
    kShadowViewProj,
    kShadowInfo,
    kUniformCount
};

struct Program {
    unsigned id = 0;
    int loc[kUniformCount];
    uint64_t cameraStamp = 0;  // which camera's values it holds
};

// Builds a program from the renderer's sources; false with the driver's log in `error`.
bool buildProgram(Program& out, const char* name, const char* vertex, const char* fragment,
                  std::string* error);
void destroyProgram(Program& p);

}  // namespace dive::gl
