// Fog shared by every fragment shader that fogs: the scene fog (mode 0 none, 1 linear, 2 exp, 3 exp2) and the
// material's own linear distances ("_FogStart", "_FogEnd") when it has both.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kFog("fog.glsl", R"glsl(
uniform vec3 u_CameraPos;
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;
uniform vec3 u_MatFog;
float fogVisibility(vec3 worldPos) {
  float d = length(worldPos - u_CameraPos);
  float v = 1.0;
  int mode = int(u_FogParams.x + 0.5);
  if (mode == 1) v = clamp((u_FogParams.w - d) / max(u_FogParams.w - u_FogParams.z, 1e-4), 0.0, 1.0);
  else if (mode == 2) v = exp(-u_FogParams.y * d);
  else if (mode == 3) { float k = u_FogParams.y * d; v = exp(-k * k); }
  if (u_MatFog.z > 0.5) v *= clamp((u_MatFog.y - d) / max(u_MatFog.y - u_MatFog.x, 1e-4), 0.0, 1.0);
  return v;
}
)glsl");

}  // namespace
}  // namespace dive
